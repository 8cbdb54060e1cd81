#include "vsti/ParameterGroupXml.h"

#include "vsti/InstrumentXmlReader.h"
#include "vsti/XmlSafeText.h"
#include "vsti/XmlTextWriter.h"

#include <algorithm>
#include <vector>

namespace {

// Whether path is prefix followed by name.
bool isPath(const ParameterPath &path, const ParameterPath &prefix, QStringView name)
{
    return path.size() == prefix.size() + 1 && path.last() == name
        && std::equal(prefix.cbegin(), prefix.cend(), path.cbegin());
}

} // namespace

void ParameterGroupXml::read(InstrumentXmlReader &reader, ParameterList &list, QHash<qint32, ParameterPath> &paths,
                             const ParameterPath &prefix, const ParameterList *sibling)
{
    const QLatin1StringView nameKey("name");
    while (reader.readNextChild()) {
        if (reader.name() == QLatin1String("parameter")) {
            const QString idText = reader.attribute(QLatin1StringView("id"));
            if (!idText.isEmpty() && reader.hasAttribute(nameKey)) {
                const qint32 id = parseId(idText);
                if (!paths.contains(id)) {
                    // The instruments of one plug-in mostly repeat one
                    // parameter set: share the sibling's path when it is this one.
                    const QStringView name = reader.attributeView(nameKey);
                    const qsizetype position = list.size();
                    ParameterPath path;
                    if (sibling && position < sibling->size() && isPath(sibling->at(position).path, prefix, name)) {
                        path = sibling->at(position).path;
                    } else {
                        path.reserve(prefix.size() + 1);
                        path.append(prefix);
                        path.append(name.toString());
                    }
                    list.append({id, path});
                    paths.insert(id, path);
                }
            }
            reader.skipElement();
        } else if (reader.name() == QLatin1String("group") && reader.hasAttribute(nameKey)
                   && prefix.size() < MaxGroupDepth) {
            ParameterPath groupPath;
            groupPath.reserve(prefix.size() + 1);
            groupPath.append(prefix);
            groupPath.append(reader.attribute(nameKey));
            read(reader, list, paths, groupPath, sibling);
        } else {
            reader.skipElement();
        }
    }
}

ParameterGroupXml::Instrument ParameterGroupXml::readInstrument(InstrumentXmlReader &reader,
                                                                const ParameterList *sibling)
{
    Instrument instrument;
    // Most likely the sibling's parameter set again: room for it up front
    // spares the tables growing step by step.
    if (sibling) {
        instrument.parameters.reserve(sibling->size());
        instrument.paths.reserve(sibling->size());
    }
    read(reader, instrument.parameters, instrument.paths, ParameterPath(), sibling);
    // Held for the editor's whole run: no room to grow (none is left when
    // the sibling's size was right).
    if (!sibling || instrument.parameters.size() != sibling->size()) {
        instrument.parameters.squeeze();
        instrument.paths.squeeze();
    }
    return instrument;
}

void ParameterGroupXml::insert(VSTiTables &tables, const QString &name, Instrument &&instrument)
{
    tables.parameters.insert(name, std::move(instrument.parameters));
    if (!instrument.paths.isEmpty())
        tables.parameterPaths.insert(name, std::move(instrument.paths));
}

void ParameterGroupXml::write(XmlTextWriter &writer, const ParameterList &parameters)
{
    // The element's group tree, built first because a group collects every
    // later parameter of its name, wherever that parameter comes in the list.
    // A child is a group's index, or a parameter's index as ~index.
    struct Group
    {
        QString name;
        QHash<QString, int> groups;
        std::vector<int> children;
    };
    std::vector<Group> groups(1);
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const ParameterPath &path = parameters.at(i).path;
        if (path.isEmpty())
            continue;
        int current = 0;
        for (qsizetype level = 0; level + 1 < path.size(); ++level) {
            const QString name = xmlSafeText(path.at(level));
            const auto found = groups[current].groups.constFind(name);
            if (found != groups[current].groups.constEnd()) {
                current = found.value();
                continue;
            }
            const int added = int(groups.size());
            groups[current].groups.insert(name, added);
            groups[current].children.push_back(added);
            groups.push_back(Group{name, {}, {}});
            current = added;
        }
        groups[current].children.push_back(~int(i));
    }

    // Written depth first without recursion: each stack entry is a group and
    // the position of its next child.
    std::vector<std::pair<int, size_t>> stack{{0, 0}};
    while (!stack.empty()) {
        auto &[group, position] = stack.back();
        if (position == groups[group].children.size()) {
            if (group != 0)
                writer.endElement();
            stack.pop_back();
            continue;
        }
        const int child = groups[group].children[position++];
        if (child >= 0) {
            writer.startElement(QLatin1StringView("group"));
            writer.attribute(QLatin1StringView("name"), groups[child].name);
            stack.push_back({child, 0});
            continue;
        }
        const VSTiParameter &parameter = parameters.at(~child);
        writer.startElement(QLatin1StringView("parameter"));
        writer.attribute(QLatin1StringView("id"), qint64(parameter.id));
        writer.attribute(QLatin1StringView("name"), xmlSafeText(parameter.path.last()));
        writer.endElement();
    }
}

qint32 ParameterGroupXml::parseId(QStringView text)
{
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    if (ok)
        return id;
    const quint32 pattern = text.toUInt(&ok);
    return ok ? qint32(pattern) : 0;
}
