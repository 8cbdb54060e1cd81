#pragma once

#include "vsti/VSTiTables.h"

class InstrumentXmlReader;
class XmlTextWriter;

// The "group" and "parameter" elements that the database and the preset file
// share: groups nest, a parameter's path is its enclosing group names, then
// its own name.
class ParameterGroupXml
{
public:
    // Deeper groups than this are skipped with everything below them, so a
    // hostile file cannot make paths (or recursion) grow without bound.
    static constexpr int MaxGroupDepth = 64;

    // Reads the children of the reader's current element to its end and
    // appends its parameters to list in document order. paths holds the
    // instrument's ids already known; a repeated id keeps its first path.
    // sibling, when given, holds the parameters of another instrument of the
    // same plug-in: a parameter with the same path at the same position
    // shares that path instead of a copy of its own.
    static void read(InstrumentXmlReader &reader, ParameterList &list, QHash<qint32, ParameterPath> &paths,
                     const ParameterPath &prefix, const ParameterList *sibling = nullptr);

    // An instrument element's parameters, read to the element's end; an
    // instrument without parameters has an empty path table.
    struct Instrument
    {
        ParameterList parameters;
        QHash<qint32, ParameterPath> paths;
    };
    static Instrument readInstrument(InstrumentXmlReader &reader, const ParameterList *sibling = nullptr);
    // Puts an instrument read by readInstrument() into the tables under name;
    // one without parameters gets no path-table entry.
    static void insert(VSTiTables &tables, const QString &name, Instrument &&instrument);

    // Writes the parameters as children of the element being written, one
    // "group" per distinct name on each level, groups and parameters in the
    // order they first occur.
    static void write(XmlTextWriter &writer, const ParameterList &parameters);

    // A decimal id as the files hold it; ids above the signed range are kept
    // by their 32-bit pattern, anything else is 0.
    static qint32 parseId(QStringView text);
};
