#include "platform/XmlInputGuard.h"

#include <QIODevice>

XmlInputGuard::XmlInputGuard(const QByteArray &content, qint64 maxElements)
{
    const std::optional<QString> text = checkedText(content, maxElements, &m_refusal);
    if (text) {
        m_text = *text;
        m_reader.addData(m_text);
    }
}

QXmlStreamReader::TokenType XmlInputGuard::readNext()
{
    if (atEnd())
        return QXmlStreamReader::Invalid;
    return m_reader.readNext();
}

std::optional<QString> XmlInputGuard::checkedText(const QByteArray &content, qint64 maxElements,
                                                  std::optional<Refusal> *refusal)
{
    XmlInputRules rules(maxElements);
    // In pieces, so that a document refused early is never decoded whole.
    constexpr qsizetype Piece = 64 * 1024;
    const QByteArrayView all(content);
    QString text;
    for (qsizetype at = 0;; at += Piece) {
        const QByteArrayView bytes = all.sliced(at, qMin(Piece, all.size() - at));
        const bool last = at + bytes.size() >= all.size();
        const std::optional<QString> piece = rules.decode(bytes, last);
        if (!piece) {
            if (refusal)
                *refusal = rules.refusal();
            return std::nullopt;
        }
        text += *piece;
        if (last)
            return text;
    }
}

std::optional<QByteArray> XmlInputGuard::readAll(QIODevice &device, qint64 maxSize)
{
    if (!device.isSequential() && device.size() - device.pos() > maxSize)
        return std::nullopt;
    // In pieces: reading maxSize at once would allocate all of it for every
    // small file.
    QByteArray content;
    for (;;) {
        const QByteArray piece = device.read(qMin<qint64>(64 * 1024, maxSize + 1 - content.size()));
        if (piece.isEmpty())
            return content;
        content += piece;
        if (content.size() > maxSize)
            return std::nullopt;
    }
}

XmlInputGuard::Refusal XmlInputGuard::tooLarge()
{
    return Refusal{1, QStringLiteral("The file is too large.")};
}
