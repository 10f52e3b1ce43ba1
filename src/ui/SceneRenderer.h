#pragma once

// Draws the window with Qt Quick's software renderer when OpenGL is only
// emulated on the processor (llvmpipe and the like: virtual machines, remote
// desktops, a display without a GPU driver): it repaints only what changed,
// where emulated OpenGL repaints the whole window for every frame. A choice
// in QT_QUICK_BACKEND or QSG_RHI_BACKEND is left alone. Call before the
// first window is made.
void chooseSceneRenderer();

// The app started again with only this option prints the OpenGL renderer's
// name and exits: chooseSceneRenderer asks a child, since the driver a probe
// loads stays mapped for good (llvmpipe: some 60 MiB) even when the window
// then draws without it.
inline constexpr char kRendererProbeOption[] = "--opengl-renderer-probe";
// The child's side; gives the exit code. Prints nothing when no context can be made.
int printOpenGlRenderer();
