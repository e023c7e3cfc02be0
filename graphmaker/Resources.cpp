#include "Resources.h"

#include <QtGlobal>

void initGraphmakerResources() { Q_INIT_RESOURCE(graphmaker); }
