#ifndef FREENAME_H
#define FREENAME_H

#include <QString>

#include <functional>

// stem itself when it is not taken, else the first of stem_2, stem_3, ... that is not: a second file made
// in the same second or minute keeps the first.
QString firstFreeName(const QString& stem, const std::function<bool(const QString& name)>& taken);

#endif
