/*
 * Runs the kit's writers in turn, directories first; the first failure stops the chain and leaves
 * earlier files in place.
 */
#include "starter/kit.h"

namespace starter {

bool write_kit(const std::string& dir, std::string& error) {
    return make_directories(dir, error) && write_palette_and_settings(dir, error) &&
           write_common(dir, error) && write_levels(dir, error) && write_user(dir, error) &&
           write_level_graphics(dir, error) && write_demo_scene(dir, error);
}

}  // namespace starter
