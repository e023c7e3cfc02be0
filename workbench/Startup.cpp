// What the main window does when it is first shown and when it closes.
#include "Main.h"

void TForm1::FormShow() {}

void TForm1::FormClose() {}
