/*
 * Loads parameter sets from an XML file into the instrument tables in two passes: the instruments
 * are first collected, then inserted once the reader has finished without failure.
 */
#include "vsti/VSTiPresetFile.h"

#include "vsti/InstrumentXmlReader.h"
#include "vsti/ParameterGroupXml.h"

#include "platform/RegularFile.h"

#include <QFile>

void VSTiPresetFile::read(const QString &file, VSTiTables &tables)
{
    QFile in(file);
    if (platform::openRegularFile(in) != platform::FileOpen::Opened)
        return;
    InstrumentXmlReader reader(&in);
    if (!reader.readDocumentElement(QStringLiteral("VSTiPreset"), QStringLiteral("vstilist")))
        return;

    // Instruments are kept aside until the whole file has proved good.
    QList<std::pair<QString, ParameterGroupXml::Instrument>> instruments;
    while (reader.readNextChild()) {
        const QString name = reader.name() == QLatin1String("vsti") ? reader.attribute(QLatin1StringView("name"))
                                                                    : QString();
        // Stands for a child that is not a vsti as well as for a vsti without a name; neither can
        // be keyed.
        if (name.isEmpty()) {
            reader.skipElement();
            continue;
        }
        instruments.append({name, ParameterGroupXml::readInstrument(reader)});
    }
    if (!reader.finish())
        return;

    for (auto &[name, instrument] : instruments) {
        // The path table decides: an instrument listed with an empty parameter list still gets the
        // preset's.
        if (!tables.parameterPaths.contains(name))
            ParameterGroupXml::insert(tables, name, std::move(instrument));
    }
}
