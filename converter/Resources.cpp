/*
 * Wraps Q_INIT_RESOURCE in a global function, as the macro cannot be used inside a namespace.
 */
#include "Resources.h"

#include <QtGlobal>

void initConverterResources() { Q_INIT_RESOURCE(converter); }
