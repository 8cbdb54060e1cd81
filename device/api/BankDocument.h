#pragma once

#include "platform/XmlInputGuard.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// A bank file read in one streaming pass into a compact tree: each element's
// name (as one of the names a bank file uses, or none), its place in the
// tree, and the span of the document's text that lies below it. Building a
// DOM tree for a bank costs several times more than the parse itself.
//
// The compact tree covers documents as the editor writes them and the plain
// variations of them a person makes by hand. Anything it does not model the
// way the toolkit's DOM does (namespaces, an internal DTD subset, a second
// document type or one inside or after the root, unresolved entities, a
// document that is not well-formed) makes read() answer NeedsDom, and the
// caller parses with the DOM instead, which gives the same result and the
// parser's own error text. Either way the whole document has been through
// the input guard, and the DOM reads the characters the guard checked.
class BankDocument
{
public:
    // The element names of a bank file, in the writer's order.
    enum Name : int {
        NameTag,
        VstiNameTag,
        ControlTypeTag,
        DisplayNameTag,
        CcNumberTag,
        DisplayFormatTag,
        RemoteNumberTag,
        FirstKnobTag,                      // "cutoff" ... "assign4"
        FirstTemplateTag = FirstKnobTag + 8, // "template1" ... "template30"
        BankTag = FirstTemplateTag + 30,
        NameCount,
        OtherName = -1
    };
    static QString nameText(int name);

    // The editor writes 2 + 30 x 44 = 1,322 elements; a bank file holding
    // several times that is none, however it was edited by hand.
    static constexpr qint64 MaxElements = 10000;

    enum class Outcome { Read, Refused, NeedsDom };
    Outcome read(const QByteArray &content);
    // After NeedsDom: the document's checked characters, for the DOM.
    const QString &domText() const { return m_domText; }

    const std::optional<XmlInputGuard::Refusal> &refusal() const { return m_refusal; }
    const QString &doctypeName() const { return m_doctypeName; }
    const QString &rootTag() const { return m_rootTag; }
    const QString &rootVersion() const { return m_rootVersion; }

    // Element 0 is the document element; -1 stands for no element.
    int root() const { return m_elements.isEmpty() ? -1 : 0; }
    // The first child element of that name, or -1.
    int child(int element, int name) const;
    // All text below the element, in document order.
    QString text(int element) const;

private:
    // The plain form of a bank file (what the editor writes, and edits of it
    // in ASCII or UTF-8 without references, comments or declarations) read
    // straight from the bytes; false for anything else (or for more
    // elements than a bank file holds), which the stream reader then takes.
    bool readPlain(const QByteArray &content);
    void clear();
    // Opens an element below the innermost open one; -1 (and nothing kept
    // but its text) for one no reader can reach.
    int openElement(int name, QVector<int> &open);
    void closeElement(QVector<int> &open);

    struct Element
    {
        int name = OtherName;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        qsizetype textBegin = 0;
        qsizetype textEnd = 0;
    };

    QVector<Element> m_elements;
    QString m_text;
    QString m_domText;
    QString m_doctypeName;
    QString m_rootTag;
    QString m_rootVersion;
    std::optional<XmlInputGuard::Refusal> m_refusal;
};
