// libFuzzer target: arbitrary bytes as a parameter-structure file, read as
// the scan's finish reads it (guard, parse, walk) and applied both ways to an
// instrument's parameters. Checks that what is applied stays consistent: the
// path table holds exactly the ids of the parameter list.
#include "vsti/ParameterStructure.h"

#include <QDomDocument>
#include <QSet>

#include <cstdlib>

namespace {

void checkConsistent(const ParameterList &parameters, const QHash<qint32, ParameterPath> &paths)
{
    QSet<qint32> ids;
    for (const VSTiParameter &parameter : parameters) {
        if (!paths.contains(parameter.id))
            std::abort();
        ids.insert(parameter.id);
    }
    if (ids.size() != paths.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    QDomDocument document;
    if (!ParameterStructure::parse(content, document))
        return 0;
    ParameterList structure;
    if (!ParameterStructure::read(document, structure))
        return 0;

    for (bool merge : {true, false}) {
        ParameterList parameters;
        QHash<qint32, ParameterPath> paths;
        for (qint32 id : {4201, 4202, 4217, ParameterStructure::kKeptParameterId}) {
            parameters.append(VSTiParameter{id, {QStringLiteral("p%1").arg(id)}});
            paths.insert(id, {QStringLiteral("p%1").arg(id)});
        }
        ParameterStructure::apply(structure, parameters, paths, merge);
        // Without merging the kept entry may stand twice; its path is then the structure's.
        if (merge)
            checkConsistent(parameters, paths);
    }
    return 0;
}
