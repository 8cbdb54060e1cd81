/*
 * Serves App Paths lookups from a hash that tests fill through chained calls, with names
 * lower-cased on both insert and lookup so that case never matters.
 */
#pragma once

#include "platform/AppPathsRegistry.h"

#include <QFile>
#include <QHash>

// App Paths entries held in memory.
class FakeAppPathsRegistry : public platform::AppPathsRegistry
{
public:
    // A plain-string "Path" value stored with its terminating zero.
    FakeAppPathsRegistry &addPath(const QString &keyName, const QString &path,
                                  platform::RegistryValueType type = platform::RegistryValueType::String)
    {
        platform::AppPathsKey entry;
        entry.opened = true;
        entry.hasPath = true;
        entry.type = type;
        // The zero counts in the size: "/a" is stored as three bytes.
        entry.value = QFile::encodeName(path) + '\0';
        m_keys.insert(keyName.toLower(), entry);
        return *this;
    }

    // Takes the entry unchanged, for states addPath cannot make, such as opened without hasPath;
    // an earlier entry of that name is replaced.
    FakeAppPathsRegistry &addKey(const QString &keyName, const platform::AppPathsKey &entry)
    {
        m_keys.insert(keyName.toLower(), entry);
        return *this;
    }

    // A name never added yields a default-constructed entry.
    platform::AppPathsKey key(const QString &keyName) const override { return m_keys.value(keyName.toLower()); }

private:
    QHash<QString, platform::AppPathsKey> m_keys;
};
