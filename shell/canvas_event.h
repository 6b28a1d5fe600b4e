#pragma once
// Pointer events of a drawing canvas, with the position (in canvas pixels) at
// the moment the canvas generated them.

enum class CanvasEventKind {
    PointerEnter,  // instead of PointerMove for the first movement after entering
    PointerLeave,
    PointerMove,
    LeftDown,
    LeftUp,     // followed at once by LeftClick at the same position
    LeftClick,
    RightDown,
    RightUp,    // followed at once by RightClick
    RightClick,
    DoubleClick,
    MiddleDown,
    MiddleUp,
    Wheel,
};

struct CanvasEvent {
    CanvasEventKind kind = CanvasEventKind::PointerMove;
    int x = 0;
    int y = 0;
};
