// The arithmetic of the analysis kernels: pure functions over arrays of reals.
#pragma once
