#pragma once
// The geometry of the Dock's window, in logical pixels: a dark strip whose lighter
// floor runs along its bottom, with the Trash at its right end and the Trash's
// reflection on the floor below it.

struct DockRect {
    int x, y, width, height;
};

inline constexpr int kDockWindowWidth = 480;
inline constexpr int kDockMargin = 8;
inline constexpr int kDockIconSide = 128;
inline constexpr int kDockFloorHeight = 40;
inline constexpr int kDockWindowHeight = kDockMargin + kDockIconSide + kDockFloorHeight;

inline constexpr DockRect kDockIconRect{kDockWindowWidth - kDockMargin - kDockIconSide, kDockMargin,
                                        kDockIconSide, kDockIconSide};
inline constexpr DockRect kDockFloorRect{0, kDockMargin + kDockIconSide, kDockWindowWidth,
                                         kDockFloorHeight};
// The reflection picture is laid out like the icon, directly below it; the floor clips it.
inline constexpr DockRect kDockReflectionRect{kDockIconRect.x, kDockFloorRect.y, kDockIconSide,
                                              kDockIconSide};

// Opaque colours as 0xAARRGGBB.
inline constexpr unsigned kDockBackgroundColor = 0xff23272eu;
inline constexpr unsigned kDockFloorColor = 0xff454d57u;
