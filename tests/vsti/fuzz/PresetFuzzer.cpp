// libFuzzer target: arbitrary bytes as the preset file beside the program.
// Checks that every instrument read has a path table entry for each of its
// parameters.
#include "vsti/VSTiPresetFile.h"

#include "tests/support/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file(QStringLiteral("VSTiPreset.xml"));
    VSTiTables tables;
    VSTiPresetFile::read(file.write(data, size), tables);
    for (auto entry = tables.parameters.cbegin(); entry != tables.parameters.cend(); ++entry) {
        const QHash<qint32, ParameterPath> paths = tables.parameterPaths.value(entry.key());
        for (const VSTiParameter &parameter : entry.value()) {
            if (!paths.contains(parameter.id))
                std::abort();
        }
    }
    return 0;
}
