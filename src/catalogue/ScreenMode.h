#pragma once

// The screens the tabs choose: the shell's `mode` (the screen in view) and
// `lastmode` (the last feed tab) are one of these. Nothing outside the
// logic reads them, so they have no text form.
enum class ScreenMode { today, daily, fireside, archive, bookmark };
