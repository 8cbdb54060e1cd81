/*
 * Turns a parameter-structure document into a flat list of ids with group paths, then combines
 * such a list with an instrument's existing parameters. Control runs from parse(), which checks
 * the raw bytes and builds the DOM, through read(), which walks it with one StructureWalk, to
 * apply(), which needs only the finished list. Variables and the group path travel down the walk
 * as arguments, while seen ids, templates in use and the visit count are members shared by all
 * levels. Id arithmetic is done in quint32, where overflow is defined to wrap.
 */
#include "vsti/ParameterStructure.h"

#include "platform/XmlInputGuard.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

namespace {

// Variables are looked up before the text is tried as a number, so a variable named "10" would
// hide the number 10. A number above 2147483647 does not fit toInt() and counts as 0.
quint32 evaluateTerm(const QString &text, const StructureVariables &variables)
{
    const QString term = text.trimmed();
    const auto variable = variables.constFind(term);
    if (variable != variables.constEnd())
        return quint32(*variable);
    bool ok = false;
    const qint32 value = term.toInt(&ok, 10);
    return ok ? quint32(value) : 0u;
}

// A sum: terms joined by "+" and "-", each operator taking everything to its
// right as its right operand.
quint32 evaluateSum(const QString &text, const StructureVariables &variables)
{
    QStringList terms;
    QList<QChar> operators;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'+' || text.at(i) == u'-') {
            terms << text.mid(start, i - start);
            operators << text.at(i);
            start = i + 1;
        }
    }
    terms << text.mid(start);

    // Folding from the last term leftwards gives the grouping: for "8-3+1" the value goes 1,
    // 3+1=4, 8-4=4. A leading sign leaves an empty first term that counts as 0, so "-5" is 0-5.
    quint32 value = evaluateTerm(terms.last(), variables);
    for (qsizetype i = operators.size() - 1; i >= 0; --i) {
        const quint32 left = evaluateTerm(terms.at(i), variables);
        value = operators.at(i) == u'+' ? left + value : left - value;
    }
    return value;
}

class StructureWalk
{
public:
    StructureWalk(const QDomElement &root, ParameterList &parameters) : m_parameters(parameters)
    {
        // A group uses the first template of its name.
        for (QDomElement body = root.firstChildElement(QStringLiteral("Template")); !body.isNull();
             body = body.nextSiblingElement(QStringLiteral("Template"))) {
            const QString name = body.attribute(QStringLiteral("name"));
            if (!m_templates.contains(name))
                m_templates.insert(name, body);
        }
    }

    void readStructureGroup(const QDomElement &group, const StructureVariables &variables,
                   const ParameterPath &prefix, int depth);

private:
    void readParam(const QDomElement &param, const StructureVariables &variables,
                   const ParameterPath &prefix);
    void readStructureTemplate(const QDomElement &group, const StructureVariables &variables,
                      const ParameterPath &prefix, const QString &templateName, int depth);

    QHash<QString, QDomElement> m_templates;
    ParameterList &m_parameters;
    QHash<qint32, ParameterPath> m_seenIds;
    QStringList m_activeTemplates; // templates being read, outermost first
    // Counted over the whole walk, not per group. Once past the cap, the next step at each outer
    // level exceeds it too, so all the loops unwind; parameters found until then stay in the list.
    int m_visits = 0;
};

void StructureWalk::readStructureGroup(const QDomElement &group, const StructureVariables &variables,
                              const ParameterPath &prefix, int depth)
{
    for (QDomElement child = group.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (++m_visits > ParameterStructure::kMaxElementVisits)
            return;
        const QString tag = child.tagName();
        if (tag == QLatin1String("Param")) {
            readParam(child, variables, prefix);
        } else if (tag == QLatin1String("Group")) {
            if (!child.hasAttribute(QStringLiteral("name")) || depth >= ParameterStructure::kMaxNesting)
                continue;
            const ParameterPath path = prefix + QStringList{child.attribute(QStringLiteral("name"))};
            // A group that names a template takes its content from there; its own child elements
            // are not read.
            const QString templateName = child.attribute(QStringLiteral("template"));
            if (templateName.isEmpty())
                readStructureGroup(child, variables, path, depth + 1);
            else
                readStructureTemplate(child, variables, path, templateName, depth + 1);
        }
    }
}

void StructureWalk::readParam(const QDomElement &param, const StructureVariables &variables,
                              const ParameterPath &prefix)
{
    const QString idText = param.attribute(QStringLiteral("id"));
    if (!param.hasAttribute(QStringLiteral("name")) || idText.isEmpty())
        return;
    // For the id text "5" this gives 5 + 4201 = 4206. The sum is unsigned, so a result past the
    // signed range wraps into a negative id.
    const qint32 id = qint32(quint32(evaluateIdExpression(idText, variables)) + ParameterStructure::kIdOffset);
    if (m_seenIds.contains(id))
        return;
    const ParameterPath path = prefix + QStringList{param.attribute(QStringLiteral("name"))};
    m_parameters.append(VSTiParameter{id, path});
    m_seenIds.insert(id, path);
}

void StructureWalk::readStructureTemplate(const QDomElement &group, const StructureVariables &variables,
                                 const ParameterPath &prefix, const QString &templateName, int depth)
{
    // A template that is already being read would include itself forever.
    const auto body = m_templates.constFind(templateName);
    if (body == m_templates.constEnd() || m_activeTemplates.contains(templateName))
        return;

    // Items are evaluated in order against this growing copy, so later ones may use earlier ones:
    // "base=10;step=base*2" sets base to 10 and step to 20. The caller's variables stay unchanged
    // for the groups that follow.
    StructureVariables extended = variables;
    const QStringList items = group.attribute(QStringLiteral("values")).split(u';');
    for (const QString &item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = (equals < 0 ? item : item.left(equals)).trimmed();
        const QString expression = (equals < 0 ? item : item.mid(equals + 1)).trimmed();
        if (name.isEmpty() || expression.isEmpty())
            continue;
        extended.insert(name, evaluateIdExpression(expression, extended));
    }

    // The name stays listed only while the body is read, so a loop through a second template is
    // cut off too, yet neighbouring groups can use the same template.
    m_activeTemplates.append(templateName);
    readStructureGroup(*body, extended, prefix, depth);
    m_activeTemplates.removeLast();
}

} // namespace

// The split at each "*" comes first, so the sums act as factors: "2+3*4" is (2+3)*4 = 20. Empty
// text is one empty sum, giving 0.
qint32 evaluateIdExpression(const QString &text, const StructureVariables &variables)
{
    quint32 product = 1;
    qsizetype start = 0;
    for (;;) {
        const qsizetype star = text.indexOf(u'*', start);
        product *= evaluateSum(text.mid(start, star < 0 ? -1 : star - start), variables);
        if (star < 0)
            break;
        start = star + 1;
    }
    return qint32(product);
}

bool ParameterStructure::parse(const QByteArray &content, QDomDocument &document)
{
    const std::optional<QString> text = XmlInputGuard::checkedText(content, kMaxElements);
    return text && bool(document.setContent(*text));
}

// Parameters are appended to what the list already holds; when the root element does not match,
// the list is untouched.
bool ParameterStructure::read(const QDomDocument &document, ParameterList &parameters)
{
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("VSTParametersStructure"))
        return false;
    StructureWalk walk(root, parameters);
    walk.readStructureGroup(root, StructureVariables(), ParameterPath(), 0);
    return true;
}

void ParameterStructure::apply(const ParameterList &structure, ParameterList &parameters,
                               QHash<qint32, ParameterPath> &paths, bool merge)
{
    if (merge) {
        // Where each known id sits, so that a structure of thousands of
        // parameters is merged in one pass rather than one search per entry.
        QHash<qint32, qsizetype> position;
        position.reserve(parameters.size());
        // Filled from the back so that, where an id occurs twice, the first entry's index is
        // inserted last and stays.
        for (qsizetype i = parameters.size() - 1; i >= 0; --i)
            position.insert(parameters.at(i).id, i);
        for (const VSTiParameter &entry : structure) {
            if (!paths.contains(entry.id)) {
                // The index is taken before append(), while the size is still the new entry's
                // position. If the structure repeats the id, the later path then overwrites this
                // one.
                position.insert(entry.id, parameters.size());
                parameters.append(entry);
            } else {
                const auto known = position.constFind(entry.id);
                if (known != position.constEnd())
                    parameters[*known].path = entry.path;
            }
            paths.insert(entry.id, entry.path);
        }
        return;
    }

    ParameterList arranged = structure;
    if (paths.contains(kKeptParameterId)) {
        for (const VSTiParameter &known : std::as_const(parameters)) {
            if (known.id == kKeptParameterId) {
                arranged.prepend(known);
                break;
            }
        }
    }
    // This copy still tells which ids the instrument had once paths is emptied for refilling. With
    // ids 1, 2, 3 and a structure listing 3, 9, 1, the result is 3, 1.
    const QHash<qint32, ParameterPath> former = paths;
    parameters.clear();
    paths.clear();
    for (const VSTiParameter &entry : std::as_const(arranged)) {
        if (!former.contains(entry.id))
            continue;
        parameters.append(entry);
        paths.insert(entry.id, entry.path);
    }
}
