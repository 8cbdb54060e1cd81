#pragma once

// A bank file as the editor writes it, built at test time.

#include <QByteArray>
#include <QString>

inline const char *const KnobTags[] = {"cutoff", "resonance", "pan", "level", "assign1", "assign2", "assign3", "assign4"};

// A bank file with every item; the first knob of the first template carries cc.
inline QByteArray bankXml(const QString &name, int cc = 1, int templates = 30)
{
    QString xml = QStringLiteral("<!DOCTYPE QZEditorFile>\n<bank version=\"1.0\">\n<name>%1</name>\n").arg(name);
    for (int t = 0; t < templates; ++t) {
        xml += QStringLiteral("<template%1><name>T%1</name><vstiname></vstiname><controltype>0</controltype>\n").arg(t + 1);
        for (int k = 0; k < 8; ++k) {
            xml += QStringLiteral("<%1><displayname>K%2</displayname><ccnumber>%3</ccnumber>"
                                  "<displayformat>0</displayformat><remotenumber>0</remotenumber></%1>\n")
                       .arg(QLatin1String(KnobTags[k]))
                       .arg(k)
                       .arg(t == 0 && k == 0 ? cc : 10 + k);
        }
        xml += QStringLiteral("</template%1>\n").arg(t + 1);
    }
    return (xml + QStringLiteral("</bank>\n")).toUtf8();
}
