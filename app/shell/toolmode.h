// The annotation tools' shared state: which tool of the present page's tool
// bar is open, and the pen tool's choices. The mouse handlers send presses,
// moves and releases to the tool toolMode names; the tool switch closes
// whatever it names before another tool opens. GUI thread only.
#pragma once

// The values are compared across the tools' code; 1 is never used.
enum ToolModeValue : int {
    ToolNone = 0,
    ToolRecording = 2,
    ToolText = 3,
    ToolPen = 4,
    ToolMaskChooser = 5,
};

inline constexpr int kPenWidthDefaultIndex = 3;

class AnnotationState {
public:
    int toolMode() const { return toolMode_; }
    void setToolMode(int mode) { toolMode_ = mode; }
    // The pen tool's choices that penColor and penWidth read.
    int penType() const { return penType_; }  // the chosen PmDrawType
    void setPenType(int type) { penType_ = type; }
    int penColorIndex() const { return penColorIndex_; }  // palette index
    void setPenColorIndex(int index) { penColorIndex_ = index; }
    int penWidthIndex() const { return penWidthIndex_; }  // 1 to 5
    void setPenWidthIndex(int index) { penWidthIndex_ = index; }

    // Back to the start: no tool open, pen shape 1, colour 1, width 3.
    void reset() { *this = AnnotationState(); }

private:
    int toolMode_ = ToolNone;
    int penType_ = 1;
    int penColorIndex_ = 1;
    int penWidthIndex_ = kPenWidthDefaultIndex;
};

// The program's one annotation state.
AnnotationState& annotation();

// How a tool bar button shows its tool open or closed.
inline constexpr char kToolButtonOpenStyle[] = "background-color:#0096D6;border:1px solid #0096D6;border-radius:8px";
inline constexpr char kToolButtonClosedStyle[] = "background-color:#231F20;border:1px solid #231F20;border-radius:8px";
