/*
 * Gathers plug-in files that may still need examining, one per file name. For each folder
 * collectCandidatePlugins() sets up a fresh search, runs it, and lets the NotSynthList filter what
 * was found into the candidates. A set of names travels beside the candidate list, so a duplicate
 * is found without splitting every path again; the two have to grow together.
 */
#include "vsti/CandidateSearch.h"

#include "vsti/CFileSearch.h"
#include "vsti/NotSynthList.h"
#include "vsti/PathText.h"

namespace {

QSet<QByteArray> namesOf(const QList<QByteArray> &candidates)
{
    QSet<QByteArray> names;
    for (const QByteArray &candidate : candidates) {
        QByteArray name;
        if (splitPath(candidate, nullptr, &name))
            names.insert(name);
    }
    return names;
}

} // namespace

void addCandidate(const QByteArray &path, QList<QByteArray> &candidates)
{
    // Splits every path already in the list on each call; a loop should keep its own set and call
    // the other overload.
    QSet<QByteArray> names = namesOf(candidates);
    addCandidate(path, candidates, names);
}

void addCandidate(const QByteArray &path, QList<QByteArray> &candidates, QSet<QByteArray> &candidateNames)
{
    QByteArray name;
    if (path.isEmpty() || !splitPath(path, nullptr, &name) || name.isEmpty())
        return;
    // The path ends up in the database file and the list file, which cannot hold these.
    if (hasControlCharacter(path))
        return;
    // The first path of a name stays: a later folder's file of the same name is ignored, even if
    // its extension differs.
    if (candidateNames.contains(name))
        return;
    candidateNames.insert(name);
    candidates.append(path);
}

bool collectCandidatePlugins(NotSynthList &list, const QList<QByteArray> &folders, QList<QByteArray> &candidates,
                             bool vst2)
{
    if (folders.isEmpty())
        return false;
    // Lives across all folders, unlike the search, and starts with the candidates the caller
    // brought along.
    QSet<QByteArray> candidateNames = namesOf(candidates);
    CFileSearch search;
    for (const QByteArray &folder : folders) {
        // Drops the previous folder's files and exclusions, so the file limit applies to each
        // folder separately.
        search.reset();
        if (folder.isEmpty())
            continue;
        if (vst2) {
            QByteArray base = folder;
            // Without the separator the category would run into the folder's name and match no
            // path the search builds.
            if (!base.endsWith(NativeSeparator))
                base += NativeSeparator;
            for (const QByteArray &category : effectCategoryFolders())
                search.excludeFolder(base + category);
            search.addExtension("dll");
        } else {
            search.addExtension("vst3");
        }
        // A folder the search refuses, such as a relative one, is passed over and the rest are
        // still walked. The result stays true even if nothing was found.
        if (search.search(folder, 0, true))
            list.filterCandidates(search, candidates, candidateNames, vst2);
    }
    return true;
}

QList<QByteArray> effectCategoryFolders()
{
    // Matched with letter case and only directly below a plug-in folder; a "Reverb" deeper down is
    // entered.
    return {"Distortion", "Dynamics", "Filter", "Modulation", "Restoration", "Reverb", "Surround", "Tools",
            "Spatial"};
}
