// The six drawing tools of the pixel editor: objects of a tool class whose virtual operations the
// main loop calls on the current tool. They draw through the picture-pixel primitive, which
// writes the preview and the magnified view at once; line, box, filled box and block copy show a
// rubber band in XOR while the second point is picked.
#pragma once

class PaintTool {
public:
    virtual void show() {}                 // after a change, the cursor shown after it
    virtual void hide() {}                 // before a change, the cursor hidden before it
    virtual void click(int x, int y) {}    // left press on the view's picture or the preview
    virtual void cancel() {}               // right press
    virtual void drag(int x, int y) {}     // every round while the left button is held
    virtual void view_changed() {}         // after a zoom change or a scroll
    virtual void selected() {}             // the tool becomes current
    virtual void deselected() {}           // another tool becomes current
    virtual void draw(int x, int y, int colour, int mode) {}  // the shape from the anchor to (x, y)
};

// State shared by the two-point tools and the block tool.
struct ToolState {
    int state = 0;                 // 0 idle, 1 anchored, 2 block chosen
    int anchor_x = 0, anchor_y = 0;  // picture pixels
    int corner_x = 0, corner_y = 0;  // the block's second corner, picture pixels
    int last_x = -1, last_y = 0;   // pointer at the last band drawn; -1: none drawn
    int redraw = 0;                // the next motion step redraws even without a move
};
extern ToolState TOOL_STATE;

class PenTool : public PaintTool {
public:
    void click(int x, int y) override;
    void drag(int x, int y) override;
};

// Line, box and filled box: a first click anchors, a second draws, a band follows meanwhile.
class TwoPointTool : public PaintTool {
public:
    void show() override;
    void hide() override;
    void click(int x, int y) override;
    void cancel() override;
    void drag(int x, int y) override;
    void selected() override;
    void deselected() override;
};

class LineTool : public TwoPointTool {
public:
    void draw(int x, int y, int colour, int mode) override;
};

class BoxTool : public TwoPointTool {
public:
    void draw(int x, int y, int colour, int mode) override;
};

class FilledBoxTool : public TwoPointTool {
public:
    void draw(int x, int y, int colour, int mode) override;
};

class FillTool : public PaintTool {
public:
    void click(int x, int y) override;
};

// The block is picked as a box is, with its band; then it is placed and copied.
class BlockCopyTool : public BoxTool {
public:
    void show() override;
    void hide() override;
    void click(int x, int y) override;
    void cancel() override;
};

extern PenTool PEN_TOOL;
extern LineTool LINE_TOOL;
extern BoxTool BOX_TOOL;
extern FilledBoxTool FILLED_BOX_TOOL;
extern FillTool FILL_TOOL;
extern BlockCopyTool BLOCK_COPY_TOOL;

// Buttons 0-5 hold the tools; 6 (undo) and 7 (exit) have none.
extern PaintTool* const TOOL_TABLE[8];
PaintTool* current_tool();

// The main loop's motion step at the pointer position (x, y): when it moved since the last
// step, or a tool asked for a redraw, the cursor and the tool's drawing follow it.
void tool_motion(int x, int y);
void forget_motion();  // the next motion step redraws
