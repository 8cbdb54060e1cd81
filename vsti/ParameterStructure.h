#pragma once

#include "vsti/VSTiTables.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class QDomDocument;
class QDomElement;

// Variables of a structure file's id expressions, by name.
using StructureVariables = QHash<QString, qint32>;

// Value of an id expression of the scanner's structure file. "*" binds
// loosest; "+" and "-" group to the right, so 10-2-3 is 11; a term is a
// variable or a decimal number (0 when it is neither). Arithmetic wraps at 32
// bits.
qint32 evaluateIdExpression(const QString &text, const StructureVariables &variables);

// The scanner's parameter-structure file: an instrument's parameters with
// their groups, built from nested groups and reusable group templates.
class ParameterStructure
{
public:
    // Offset that turns a parameter number of the file into a remote-control id.
    static constexpr quint32 kIdOffset = 4201;
    // Groups nested deeper than this, counting template levels, are skipped.
    static constexpr int kMaxNesting = 64;
    // Templates that use other templates several times multiply; the walk
    // stops after this many elements so such a file cannot stall the editor.
    static constexpr int kMaxElementVisits = 100000;
    // A former parameter that survives an arranging structure, kept first.
    static constexpr qint32 kKeptParameterId = 10004202;

    // A structure file comes from outside: the scanner, or beside a plug-in.
    // Each parameter is one element, a group one more; an instrument of
    // 20,000 parameters in groups stays well below this, and the DOM of a
    // document at the cap takes about 250 MB.
    static constexpr qint64 kMaxElements = 100000;
    // Parses a structure file when it keeps the XML input rules; false
    // when it does not or is not well-formed.
    static bool parse(const QByteArray &content, QDomDocument &document);

    // The parameters the document describes, in document order, each id once.
    // False when the document is not a parameter-structure file.
    static bool read(const QDomDocument &document, ParameterList &parameters);

    // Applies a structure to one instrument's parameter list and path table.
    // Merging adds to the parameters and moves known ones into the structure's
    // groups; arranging (merge false) keeps only the parameters the instrument
    // had, in the structure's order and groups.
    static void apply(const ParameterList &structure, ParameterList &parameters,
                      QHash<qint32, ParameterPath> &paths, bool merge);
};
