/*
 * Orders the library's banks and finds the file time that decides between equal names.
 */
#include "editor/pages/BankListEntry.h"

#include <QFileInfo>

QDateTime BankListEntry::creationTimeOf(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.metadataChangeTime();
}

bool BankListEntry::operator<(const BankListEntry &other) const
{
    if (name == other.name) {
        // A bank whose file is gone goes after those that have one.
        if (created.isValid() != other.created.isValid())
            return created.isValid();
        return created < other.created;
    }
    // "Bass" and "bass" compare equal here, so the case-sensitive comparison below settles them,
    // "Bass" first; without it their order would be left open.
    const int folded = QString::compare(name, other.name, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(name, other.name, Qt::CaseSensitive) < 0;
}
