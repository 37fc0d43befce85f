#pragma once

#include <QString>
#include <QStringList>

namespace pellumar::ProjectFileNames {

// A file name as it is spoken: its words lower-cased, split at ".", "_", "-", spaces, camel case,
// the end of an acronym and changes between letters and digits, with "dot" for each full stop
// ("ReportView.tsx" is "report view dot tsx").
QString spokenForm(const QString& fileName);

// The transcript with every spoken form of a file name replaced by the exact name. Longer spoken
// forms go first, so a name that ends another name's spoken form cannot take part of it.
QString repair(const QString& text, const QStringList& fileNames);

}  // namespace pellumar::ProjectFileNames
