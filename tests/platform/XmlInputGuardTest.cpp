#include "platform/XmlInputGuard.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

QByteArray nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

QByteArray withAttributes(int count, const QByteArray &inside = QByteArray())
{
    QByteArray tag = "<a";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "='" + inside + "'";
    return tag + "/>";
}

} // namespace

TEST(XmlInputGuardTest, RefusesOnlyWhatNoFormatOfOursNeeds)
{
    struct Case { const char *what; QByteArray content; const char *reason; qint64 line; };
    const Case cases[] = {
        {"nesting at the limit", nested(XmlInputGuard::MaxDepth), nullptr, 0},
        {"one level more", "\n" + nested(XmlInputGuard::MaxDepth + 1), "Elements are nested too deeply.", 2},
        {"a million levels, never closed", QByteArray("<a>").repeated(1000000), "Elements are nested too deeply.", 1},
        {"entity declaration", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "Entity declarations are not allowed.", 1},
        {"parameter entity", "<!DOCTYPE a [<!ENTITY % p 'x'>]><a/>", "Entity declarations are not allowed.", 1},
        {"document type without entities", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", nullptr, 0},
        {"attributes at the limit", withAttributes(XmlInputGuard::MaxAttributes), nullptr, 0},
        {"one attribute more", "<r>\n\n" + withAttributes(XmlInputGuard::MaxAttributes + 1) + "</r>",
         "An element has too many attributes.", 3},
        {"equals signs inside values", withAttributes(3, QByteArray("=").repeated(1000)), nullptr, 0},
        {"equals signs in a comment", "<a><!-- <b " + QByteArray("x=1 ").repeated(1000) + "--></a>", nullptr, 0},
        {"equals signs in CDATA", "<a><![CDATA[<b " + QByteArray("x=1 ").repeated(1000) + "]]></a>", nullptr, 0},
        {"two million siblings", "<a>" + QByteArray("<b/>").repeated(2000000) + "</a>", nullptr, 0},
        {"not well-formed: left to the parser", "<a><b></a>", nullptr, 0},
        {"empty", "", nullptr, 0},
    };
    for (const Case &c : cases) {
        const std::optional<XmlInputGuard::Refusal> refusal = XmlInputGuard::check(c.content);
        if (!c.reason) {
            EXPECT_FALSE(refusal) << c.what << ": " << qPrintable(refusal->reason);
            continue;
        }
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->reason, QString::fromLatin1(c.reason)) << c.what;
        EXPECT_EQ(refusal->line, c.line) << c.what;
    }
}

TEST(XmlInputGuardTest, ReadsNoMoreThanTheCap)
{
    QByteArray data(1000, 'x');
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(XmlInputGuard::readAll(buffer, 1000).value_or("short"), data);
    buffer.seek(0);
    EXPECT_FALSE(XmlInputGuard::readAll(buffer, 999));
}
