/*
 * Registers the Qt resource collections explicitly, since those in a static library are not
 * registered on their own.
 */
#include "Resources.h"

#include <QtGlobal>

void initResources()
{
    Q_INIT_RESOURCE(application);
    Q_INIT_RESOURCE(config);
    Q_INIT_RESOURCE(dialogs);
    Q_INIT_RESOURCE(images);
}
