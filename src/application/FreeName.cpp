/*
 * Tries the stem, then stem_2, stem_3 and so on until taken() returns false.
 */
#include "FreeName.h"

QString firstFreeName(const QString& stem, const std::function<bool(const QString& name)>& taken)
{
    QString name = stem;
    for (int suffix = 2; taken(name); ++suffix)
        name = stem + QLatin1Char('_') + QString::number(suffix);
    return name;
}
