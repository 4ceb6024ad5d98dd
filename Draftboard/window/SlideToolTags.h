#pragma once

// The tags of the integrated toolbar's slide items, which the window's commands, the tree's
// context menu and the menu bar share.
enum class SlideToolTag : int {
    NewQuestion = 0,
    NewSlide = 1,
    DuplicateSlideOrQuestion = 2,
    DuplicateQuestion = 3,
    DuplicateSlide = 4,
    AddSlideAtEnd = 5,
    DeleteSlideOrQuestion = 6,
    Present = 7,
    Inspector = 8,
    Canvas = 9,
};

// The tags of the canvas menu's items; the quick styles follow from FirstQuickStyle on.
enum class CanvasControlTag : int {
    ToggleFullScreen = 0,
    StylePicker = 1,
    GlassMode = 2,
    ResetBackground = 3,
    FirstQuickStyle = 4,
};
