// The pictures compiled into Plotwright's windows (":/graphmaker/...").
#pragma once

// Registers them; the windows live in a static library, whose resource initialiser the linker would
// otherwise drop. Every window that shows one calls it first.
void initGraphmakerResources();
