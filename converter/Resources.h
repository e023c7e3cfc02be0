// The pictures compiled into the converter's windows (":/converter/...").
#pragma once

// Registers them; the windows live in a static library, whose resource initialiser the linker would
// otherwise drop. Every window that shows one calls it first.
void initConverterResources();
