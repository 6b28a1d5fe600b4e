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
    Wheel,  // with Control held the canvas's scroll area does not scroll
};

struct CanvasEvent {
    CanvasEventKind kind = CanvasEventKind::PointerMove;
    int x = 0;
    int y = 0;
    // Wheel: the whole notches this turn completed, away from the user
    // positive (a fine-grained wheel reports parts of a notch, which add up).
    int wheelNotches = 0;
    // The Control and Shift keys held when the canvas generated the event.
    bool control = false;
    bool shift = false;
};
