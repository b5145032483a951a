// PLANECUT: a 640 x 400, 16-colour PCX picture into the kit's four plane files and its palette
// text file, written beside the PCX under its base name. The decoded picture waits in expanded
// memory, 320 bytes a row (the four plane rows), until the files are written.
//
// The five files are saved together: each is written to a temporary name first and they take
// their own names only once all of them are complete, so a picture that fails half-way leaves no new file and the old ones of
// the same name as they were.
#include <cstdio>
#include <string>

#include "editors/formats/plane_picture.h"
#include "lib/fcache.h"
#include "lib/file_save.h"
#include "platform/dos.h"
#include "platform/rtl.h"
#include "tools/planecut/ems_store.h"
#include "tools/planecut/pcx.h"

namespace planecut {
namespace {

constexpr uint32_t kBlockSize = PICTURE_HEIGHT * PICTURE_ROW;  // 128000
constexpr unsigned kReaderAt = 0x8000;                        // the reader's half of the buffer
constexpr unsigned kReaderSize = 0x8000;

formats::PicturePalette g_palette;

int read_picture(const char* name, uint8_t* buf) {
    const int h = pc::dos_open(name, 0);
    if (h < 0) {
        std::fprintf(pc::dos_stdout(), "File Not Found : %s\n", name);
        return -1;
    }
    uint8_t head[PCX_HEADER_SIZE];
    const bool whole = pc::dos_read(h, head, sizeof head) == int(sizeof head);
    const PcxHeader pcx = parse_pcx_header(head);
    const char* refusal = nullptr;
    if (!whole)
        refusal = "File Read ERROR : %s\n";
    else if (pcx.manufacturer != 0x0A)
        refusal = "It's NOT PCX : %s\n";
    else if (pcx.bits * pcx.planes != 4)
        refusal = "It's NOT 16 Color : %s\n";
    else if (pcx.xmax - pcx.xmin + 1 != int(PICTURE_WIDTH) || pcx.ymax - pcx.ymin + 1 != int(PICTURE_HEIGHT))
        refusal = "It's NOT 640 x 400 : %s\n";
    if (refusal) {
        pc::dos_close(h);
        std::fprintf(pc::dos_stdout(), refusal, name);
        return -1;
    }
    const unsigned stored = pcx_row_bytes(pcx);
    if (stored == 0) {
        pc::dos_close(h);
        std::fprintf(pc::dos_stdout(), "It's NOT a 16 Color layout PLANECUT reads (%d planes of %d bits, %u bytes a line) : %s\n",
                    pcx.planes, pcx.bits, unsigned(pcx.bytes_per_line), name);
        return -1;
    }
    FCache in;
    in.set(h, buf + kReaderAt, kReaderSize, PCX_HEADER_SIZE);
    PcxRows rows(in);
    uint8_t row[PICTURE_ROW];
    int rc = 0;
    for (unsigned r = 0; r < PICTURE_HEIGHT && rc == 0; ++r) {
        if (!rows.next(buf, stored)) {
            std::fprintf(pc::dos_stdout(), "The picture's data ends at row %u : %s\n", r, name);
            rc = -1;
        } else {
            to_picture_row(pcx, buf, row);
            if (ems_write(r * PICTURE_ROW, row, PICTURE_ROW) != 0) {
                std::fprintf(pc::dos_stdout(), "Error in writing EMS\n");
                rc = -1;
            }
        }
    }
    pc::dos_close(h);
    if (rc == 0 && rows.left_over() > 0) {
        std::fprintf(pc::dos_stdout(), "A run of the data crosses the end of the picture : %s\n", name);
        rc = -1;
    }
    if (rc != 0) return rc;
    for (int i = 0; i < 48; ++i) g_palette.rgb[i] = uint8_t(pcx.palette[i] >> 4);
    std::fprintf(pc::dos_stdout(), "Successfully Loaded %s\n", name);
    return 0;
}

int write_planes(const char* name, uint8_t* buf) {
    char drive[pc::MAXDRIVE], dir[pc::MAXDIR], base[pc::MAXFILE], ext[pc::MAXEXT];
    pc::fnsplit(name, drive, dir, base, ext);
    static const char* const kExt[5] = {".b1", ".r1", ".g1", ".e1", ".rgb"};
    std::string path[5];
    FileToSave files[5];
    int started = -1;           // the file whose contents are being written
    bool write_failed = false;  // its contents did not go out whole
    for (int i = 0; i < 5; ++i) {
        path[i] = std::string(drive) + dir + base + kExt[i];
        files[i].path = path[i].c_str();
    }
    for (int k = 0; k < 4; ++k)
        files[k].write = [&, k](int h, std::string& error) {
            started = k;
            if (ems_read_rows(uint32_t(k) * ROW_BYTES, buf, ROW_BYTES, PICTURE_HEIGHT, PICTURE_ROW) != 0) {
                error = "Error in reading EMS";
                return false;
            }
            write_failed = !write_exact(h, buf, formats::PLANE_FILE_SIZE);
            return !write_failed;
        };
    files[4].write = [&](int h, std::string&) {
        started = 4;
        // A text file as DOS writes one: CR LF line ends.
        std::string text;
        for (char c : formats::palette_text(g_palette)) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        write_failed = !write_exact(h, text.data(), text.size());
        return !write_failed;
    };
    std::string error;
    if (!save_whole_files(files, 5, error)) {
        if (error == "Error in reading EMS")
            std::fprintf(pc::dos_stdout(), "Error in reading EMS\n");
        else if (write_failed)
            std::fprintf(pc::dos_stdout(), "File Write ERROR : %s\n", path[started].c_str());
        else
            // The reason goes on a line of its own, after the converter's own message.
            std::fprintf(pc::dos_stdout(), "File Not Opened : %s\n  %s\n",
                         path[started + 1 < 5 ? started + 1 : 4].c_str(), error.c_str());
        return -1;
    }
    for (const std::string& p : path) std::fprintf(pc::dos_stdout(), "Successfully Created %s\n", p.c_str());
    return 0;
}

int convert(const char* name, uint8_t* buf) {
    if (read_picture(name, buf) != 0) return -1;
    return write_planes(name, buf);
}

}  // namespace
}  // namespace planecut

int dos_main(int argc, char** argv) {
    using namespace planecut;
    std::fprintf(pc::dos_stdout(), ".PCX to .B1 (.G1, .R1, .E1, .RGB) Converter  Ver 1.0\n");
    std::fprintf(pc::dos_stdout(), "    for the Zorvik construction kit: 640 x 400, 16 colours\n");
    if (argc != 2) {
        std::fprintf(pc::dos_stdout(), "\tUsage : PLANECUT PCX_filename\n");
        return 1;
    }
    auto* buf = static_cast<uint8_t*>(pc::farmalloc(0x10000));
    if (!buf) {
        std::fprintf(pc::dos_stdout(), "Not Enough Conventional memory!!!\n");
        return 1;
    }
    if (ems_init() != 0 || ems_alloc(kBlockSize) < 0) {
        std::fprintf(pc::dos_stdout(), "Not Enough EMS!!!\n");
        pc::farfree(buf);
        return 1;
    }
    const int rc = convert(argv[1], buf);
    pc::farfree(buf);
    ems_free_all();
    return rc == 0 ? 0 : 255;
}
