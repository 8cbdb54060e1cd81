#include "vsti/VSTiDatabaseFile.h"

#include "vsti/DurableFileWriter.h"
#include "vsti/InstrumentXmlReader.h"
#include "vsti/ParameterGroupXml.h"
#include "vsti/XmlSafeText.h"
#include "vsti/XmlTextWriter.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

const QString DocumentType = QStringLiteral("VSTiDatabase");
const QString ListTag = QStringLiteral("dawlist");
const QLatin1StringView DawTag("daw");
const QLatin1StringView VstiTag("vsti");
const QLatin1StringView NameKey("name");

void writeDaw(XmlTextWriter &xml, const QString &dawName, const VSTiTables &tables)
{
    xml.startElement(DawTag);
    xml.attribute(NameKey, xmlSafeText(dawName));
    // Sorted so that a rescan that finds the same plug-ins rewrites the same text.
    QStringList names = tables.files.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const VSTiFileEntry &entry = tables.files[name];
        if (entry.version == PseudoTrack)
            continue; // the pseudo tracks are added at every start, never stored
        xml.startElement(VstiTag);
        xml.attribute(NameKey, xmlSafeText(name));
        xml.attribute(QLatin1StringView("path"), xmlSafeText(QDir::toNativeSeparators(entry.file.absoluteFilePath())));
        xml.attribute(QLatin1StringView("time"), VSTiDatabaseFile::timeText(entry.file.lastModified()));
        xml.attribute(QLatin1StringView("size"), entry.file.size());
        xml.attribute(QLatin1StringView("version"), qint64(entry.version));
        ParameterGroupXml::write(xml, tables.parameters.value(name));
        xml.endElement();
    }
    xml.endElement();
}

// Copies the reader's current element with everything below it. White space
// between elements is left to the writer's own layout.
void copyElement(InstrumentXmlReader &reader, XmlTextWriter &xml)
{
    QXmlStreamReader &stream = reader.stream();
    const int level = reader.depth();
    QXmlStreamReader::TokenType token = QXmlStreamReader::StartElement;
    do {
        switch (token) {
        case QXmlStreamReader::StartElement:
            xml.startElement(stream.qualifiedName());
            for (const QXmlStreamAttribute &attribute : stream.attributes())
                xml.attribute(attribute.qualifiedName(), attribute.value());
            break;
        case QXmlStreamReader::EndElement:
            xml.endElement();
            if (reader.depth() < level)
                return;
            break;
        case QXmlStreamReader::Characters:
            if (!stream.isWhitespace())
                xml.text(stream.text());
            break;
        case QXmlStreamReader::Comment:
            xml.comment(stream.text());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            xml.processingInstruction(stream.processingInstructionTarget(), stream.processingInstructionData());
            break;
        case QXmlStreamReader::Invalid:
            return;
        default:
            break;
        }
        token = reader.next();
    } while (!stream.atEnd());
}

// How carrying the old file's other editions over went.
enum class CarryOver { Done, NotADatabase, Unreadable };

// Writes the database with the old file's other editions carried over as the
// old file is read. Unless Done, what was written is to be discarded.
CarryOver carryOver(InstrumentXmlReader &reader, XmlTextWriter &xml, const QString &dawName, const VSTiTables &tables)
{
    if (!reader.readDocumentElement(DocumentType, ListTag))
        return CarryOver::NotADatabase;
    QXmlStreamReader &stream = reader.stream();
    xml.writeDocumentType(DocumentType);
    xml.startElement(ListTag);
    for (const QXmlStreamAttribute &attribute : stream.attributes())
        xml.attribute(attribute.qualifiedName(), attribute.value());

    // Only the first element of the edition is replaced, in its place.
    bool replaced = false;
    const int level = reader.depth();
    while (!stream.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.next();
        if (token == QXmlStreamReader::Invalid)
            return CarryOver::NotADatabase;
        if (token == QXmlStreamReader::EndElement && reader.depth() < level)
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (!replaced && stream.name() == DawTag && stream.attributes().value(NameKey) == dawName) {
                reader.skipElement();
                writeDaw(xml, dawName, tables);
                replaced = true;
            } else {
                copyElement(reader, xml);
            }
        } else if (token == QXmlStreamReader::Comment) {
            xml.comment(stream.text());
        } else if (token == QXmlStreamReader::Characters && !stream.isWhitespace()) {
            xml.text(stream.text());
        }
    }
    if (!replaced)
        writeDaw(xml, dawName, tables);
    xml.endElement();
    return reader.finish() ? CarryOver::Done : CarryOver::NotADatabase;
}

CarryOver writeOver(QFile &existing, XmlTextWriter &xml, const QString &dawName, const VSTiTables &tables)
{
    InstrumentXmlReader reader(&existing);
    const CarryOver result = carryOver(reader, xml, dawName, tables);
    return reader.readFailed() ? CarryOver::Unreadable : result;
}

} // namespace

QString VSTiDatabaseFile::timeText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool VSTiDatabaseFile::write(const QString &file, const QString &dawName, const VSTiTables &tables,
                             platform::FileOperations &operations)
{
    DurableFileWriter out(file, operations);
    if (!out.open())
        return false;
    bool written = false;
    {
        // The other host editions are carried over from the old file. One
        // that is there but cannot be read (no handle left, a failing disk,
        // no permission; or no regular file) still holds them: it is left
        // as it is, and this write fails.
        QFile existing;
        const platform::FileOpen opened = out.openOld(existing);
        if (opened == platform::FileOpen::Failed || opened == platform::FileOpen::NotRegularFile)
            return false;
        if (opened == platform::FileOpen::Opened) {
            XmlTextWriter xml(out);
            const CarryOver carried = writeOver(existing, xml, dawName, tables);
            if (carried == CarryOver::Unreadable)
                return false;
            written = carried == CarryOver::Done;
            // A file that is not a database after all is replaced by a new one.
            if (!written && !out.restart())
                return false;
        }
    }
    if (!written) {
        XmlTextWriter xml(out);
        xml.writeDocumentType(DocumentType);
        xml.startElement(ListTag);
        writeDaw(xml, dawName, tables);
        xml.endElement();
    }
    return out.commit();
}

void VSTiDatabaseFile::read(const QString &file, const QString &dawName, VSTiTables &tables)
{
    QFile in(file);
    if (platform::openRegularFile(in) != platform::FileOpen::Opened)
        return;
    InstrumentXmlReader reader(&in);
    if (!reader.readDocumentElement(DocumentType, ListTag))
        return;

    // Entries are kept aside until the whole file has proved good.
    struct Entry
    {
        QString name;
        VSTiFileEntry file;
        ParameterGroupXml::Instrument instrument;
    };
    QList<Entry> entries;
    QHash<QString, qsizetype> entryOfPlugin; // the last entry read of each plug-in file
    bool dawRead = false;
    while (reader.readNextChild()) {
        if (dawRead || reader.name() != DawTag || reader.attribute(NameKey) != dawName) {
            reader.skipElement();
            continue;
        }
        dawRead = true; // the first element of the edition counts
        while (reader.readNextChild()) {
            if (reader.name() != VstiTag) {
                reader.skipElement();
                continue;
            }
            const QString name = reader.attribute(NameKey);
            const QString path = reader.attribute(QLatin1StringView("path"));
            const QString time = reader.attribute(QLatin1StringView("time"));
            const QString size = reader.attribute(QLatin1StringView("size"));
            const int version = reader.attribute(QLatin1StringView("version")).toInt();
            bool valid = !name.isEmpty() && !path.isEmpty() && !time.isEmpty() && !size.isEmpty()
                && (version == VST2 || version == VST3);
            QFileInfo plugin;
            if (valid) {
                plugin = QFileInfo(QDir::fromNativeSeparators(path));
                bool sizeOk = false;
                const qint64 expectedSize = size.toLongLong(&sizeOk);
                valid = plugin.exists() && timeText(plugin.lastModified()) == time && sizeOk
                    && plugin.size() == expectedSize;
            }
            if (!valid) {
                reader.skipElement();
                continue;
            }
            const auto sibling = entryOfPlugin.constFind(path);
            ParameterGroupXml::Instrument instrument = ParameterGroupXml::readInstrument(
                reader, sibling == entryOfPlugin.cend() ? nullptr : &entries.at(*sibling).instrument.parameters);
            entryOfPlugin.insert(path, entries.size());
            entries.append({name, {plugin, version}, std::move(instrument)});
        }
    }
    if (!reader.finish())
        return;

    for (Entry &entry : entries) {
        // The first element of a name counts.
        if (tables.parameterPaths.contains(entry.name) || tables.files.contains(entry.name))
            continue;
        ParameterGroupXml::insert(tables, entry.name, std::move(entry.instrument));
        tables.files.insert(entry.name, entry.file);
    }
}
