// The Qt application of the targets that drive windows or read pictures, in a file of its own so that
// the targets of the readers link Qt Core alone.
#include "FuzzSupport.h"

#include <QApplication>

namespace Fuzz {

void ensureApplication()
{
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

} // namespace Fuzz
