#pragma once

#include <QDateTime>
#include <QString>

// One user bank as the library lists it. Banks sort by name without regard
// to case, names that differ only in case by the names as written, and
// banks of the same name by the age of their files, the older first.
struct BankListEntry
{
    int bank = -1;
    QString name;
    // When the bank's file came into being; invalid when it does not exist.
    QDateTime created;

    // The file's creation time where the file system keeps one, else the
    // time its entry last changed (which a rewrite of the bank leaves alone).
    static QDateTime creationTimeOf(const QString &path);

    bool operator<(const BankListEntry &other) const;
};
