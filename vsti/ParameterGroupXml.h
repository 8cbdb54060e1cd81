#pragma once

#include "vsti/VSTiTables.h"

#include <QDomElement>

// The "group" and "parameter" elements that the database and the preset file
// share: groups nest, a parameter's path is its enclosing group names, then
// its own name.
class ParameterGroupXml
{
public:
    // Deeper groups than this are skipped with everything below them, so a
    // hostile file cannot make paths (or recursion) grow without bound.
    static constexpr int MaxGroupDepth = 64;

    // Appends the element's parameters to list in document order. paths holds
    // the instrument's ids already known; a repeated id keeps its first path.
    static void read(ParameterList &list, QHash<qint32, ParameterPath> &paths, const QDomElement &element,
                     const ParameterPath &prefix);

    // Reads an instrument element's parameters into the tables under name;
    // one without parameters gets no path-table entry.
    static void readInstrument(VSTiTables &tables, const QString &name, const QDomElement &element);

    // Appends the parameters below element, one "group" per distinct name on
    // each level.
    static void write(QDomDocument &document, QDomElement &element, const ParameterList &parameters);

    // A decimal id as the files hold it; ids above the signed range are kept
    // by their 32-bit pattern, anything else is 0.
    static qint32 parseId(const QString &text);
};
