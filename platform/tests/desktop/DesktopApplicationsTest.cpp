/*
 * Writes desktop entry files into temporary folders and checks which applications come out of
 * them, and under which ids. Most cases go through a catalogue made over two data directories and
 * question it with find() or installed(). Others call the folder listing or the id function
 * directly, or take the process-wide shared catalogue. Entries have to be on disk before a
 * catalogue that reads in the background is made, since one added afterwards may or may not be
 * picked up.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::platform {
namespace {

// Two data directories of desktop entries, the first taking precedence, and a folder of the
// programs they start (an entry whose program is not installed names no application).
class DesktopApplicationsTest : public ::testing::Test {
 protected:
  // Makes an executable file and returns its full path as UTF-8 bytes, ready to be joined into an
  // Exec line. A plain EXPECT is used because gtest's ASSERT macros need a function that returns
  // void.
  QByteArray program(const QString& name) {
    const QString path = programs.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path.toUtf8();
  }
  // Stores the entry under applications/, making subfolders such as kde/ on the way. The file is
  // closed, and so flushed, on return, which lets a catalogue made next read it whole. A failed
  // ASSERT leaves this helper only; the calling case runs on.
  void write(const QTemporaryDir& data, const QString& relativePath, const QByteArray& entry) {
    const QString path = data.filePath(QStringLiteral("applications/") + relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(entry);
  }
  // Read as the application reads them: in the background from the moment they are made.
  std::unique_ptr<DesktopApplications> applications() const {
    // The order of the list is the precedence: user comes before system. Reading may start inside
    // this call, so write all entries first.
    return makeDesktopApplications({user.path(), system.path()}, DesktopEntryReading::inBackgroundNow);
  }

  QTemporaryDir user;
  QTemporaryDir system;
  QTemporaryDir programs;
};

TEST_F(DesktopApplicationsTest, FindsAnEntryByWindowClassFileNameOrProgram) {
  write(system, QStringLiteral("org.gnome.Terminal.desktop"),
        "[Desktop Entry]\nType=Application\nName=Terminal\nExec=" + program(QStringLiteral("gnome-terminal")) +
            " --window\nIcon=org.gnome.Terminal\nStartupWMClass=Gnome-terminal\n");
  // This id is debian-xterm and no StartupWMClass is given, so neither equals the XTerm asked for
  // below.
  write(system, QStringLiteral("debian-xterm.desktop"),
        "[Desktop Entry]\nType=Application\nName=XTerm\nExec=" + program(QStringLiteral("xterm")) + "\nIcon=/usr/share/pixmaps/xterm.xpm\n");
  // The folder becomes part of the id, joined by a hyphen: kde/kwrite.desktop is asked for as
  // kde-kwrite.
  write(system, QStringLiteral("kde/kwrite.desktop"), "[Desktop Entry]\nType=Application\nName=KWrite\nExec=" + program(QStringLiteral("kwrite")) + " %U\n");
  const auto found = applications();

  const DesktopApplication terminal{QStringLiteral("Terminal"), QStringLiteral("org.gnome.Terminal")};
  EXPECT_EQ(found->find(QStringLiteral("Gnome-terminal")), terminal) << "by StartupWMClass";
  EXPECT_EQ(found->find(QStringLiteral("terminal")), terminal) << "by the id's last part";
  EXPECT_EQ(found->find(QStringLiteral("XTerm")),
            (DesktopApplication{QStringLiteral("XTerm"), QStringLiteral("/usr/share/pixmaps/xterm.xpm")}))
      << "by the program, any case";
  const auto kwrite = found->find(QStringLiteral("kde-kwrite"));
  ASSERT_TRUE(kwrite) << "a subfolder's id";
  EXPECT_EQ(kwrite->name, QStringLiteral("KWrite"));
  EXPECT_FALSE(found->find(QStringLiteral("Firefox")));
  // Two of the entries above have no window class; a null question must not match that absence.
  EXPECT_FALSE(found->find(QString()));
}

// Read once, whenever that is: at the first question, what is there then; in the background,
// what was there when the catalogue was made. Either way an entry added later is not seen.
TEST_F(DesktopApplicationsTest, TheEntriesAreReadOnceAtTheChosenMoment) {
  struct Case {
    DesktopEntryReading reading;
    bool findsAnEntryWrittenBeforeTheFirstQuestion;
  };
  // With atFirstQuestion, nothing is asked until late.desktop exists, so late is found. With
  // inBackgroundNow, the reading is finished before late.desktop is written, so it is not. By the
  // time later.desktop is written both have read, and neither finds it.
  for (const Case c : {Case{DesktopEntryReading::atFirstQuestion, true}, Case{DesktopEntryReading::inBackgroundNow, false}}) {
    // A new folder for each pass, or the second would find the late.desktop left by the first.
    QTemporaryDir data;
    write(data, QStringLiteral("early.desktop"), "[Desktop Entry]\nType=Application\nName=Early\nExec=sh\n");
    const auto catalogue = makeDesktopApplications({data.path()}, c.reading);
    // Waiting here fixes the order; otherwise the background reading could still run into
    // late.desktop and the result would hang on timing. The other mode must not ask here, as that
    // question would itself set off the reading.
    if (c.reading == DesktopEntryReading::inBackgroundNow) {
      // The background reading is under way or done; the first answer waits for it.
      ASSERT_TRUE(catalogue->find(QStringLiteral("early")));
    }
    write(data, QStringLiteral("late.desktop"), "[Desktop Entry]\nType=Application\nName=Late\nExec=sh\n");
    EXPECT_EQ(catalogue->find(QStringLiteral("late")).has_value(), c.findsAnEntryWrittenBeforeTheFirstQuestion);
    EXPECT_TRUE(catalogue->find(QStringLiteral("early")));
    write(data, QStringLiteral("later.desktop"), "[Desktop Entry]\nType=Application\nName=Later\nExec=sh\n");
    EXPECT_FALSE(catalogue->find(QStringLiteral("later"))) << "read once";
  }
}

// Everything in the process that asks for the desktop's entries while one holds them shares that
// catalogue, so the files are read once; after the last has let go, the next asks afresh.
TEST(SharedDesktopApplications, OneCatalogueWhileAnyHoldsIt) {
  auto first = sharedDesktopApplications();
  auto second = sharedDesktopApplications();
  // Two null pointers would compare equal below, so this has to hold first.
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  // A weak pointer does not keep the catalogue alive, so it expires only if nothing else, such as
  // a cache inside sharedDesktopApplications(), still owns it.
  const std::weak_ptr<const DesktopApplications> watched = first;
  first.reset();
  second.reset();
  EXPECT_TRUE(watched.expired()) << "kept past its last user";
  EXPECT_TRUE(sharedDesktopApplications());
}

// Both entries have the same id and the same installed program, which leaves the directory order
// alone to decide between them.
TEST_F(DesktopApplicationsTest, TheFirstDataDirectoryWins) {
  const QByteArray notes = program(QStringLiteral("notes"));
  write(system, QStringLiteral("notes.desktop"), "[Desktop Entry]\nType=Application\nName=Notes\nExec=" + notes + "\n");
  write(user, QStringLiteral("notes.desktop"), "[Desktop Entry]\nType=Application\nName=My Notes\nExec=" + notes + "\n");
  // The catalogue is a temporary that is gone after this statement; the result is a copy and can
  // still be read.
  const auto found = applications()->find(QStringLiteral("notes"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, QStringLiteral("My Notes"));
}

TEST_F(DesktopApplicationsTest, AnEntryWhoseProgramIsNotInstalledNamesNoApplication) {
  write(system, QStringLiteral("gone.desktop"), "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/gone\n");
  EXPECT_FALSE(applications()->find(QStringLiteral("gone")));
}

// The program of broken.desktop is installed, so the lack of a Name is all that can rule it out.
// The other file has no group header at all.
TEST_F(DesktopApplicationsTest, AnEntryWithoutANameIsNotAnApplication) {
  write(system, QStringLiteral("broken.desktop"), "[Desktop Entry]\nType=Application\nExec=" + program(QStringLiteral("broken")) + "\n");
  write(system, QStringLiteral("junk.desktop"), "not a desktop entry at all");
  EXPECT_FALSE(applications()->find(QStringLiteral("broken")));
  EXPECT_FALSE(applications()->find(QStringLiteral("junk")));
}

// The list a user picks applications from: each desktop id once, the user's own entry in place
// of the system's (a Hidden one taking the application away), nothing a menu would not show.
TEST_F(DesktopApplicationsTest, TheInstalledListShowsEachMenuApplicationOnceByName) {
  // All entries share this one program, so the list must tell applications apart by id and not by
  // what they start.
  const QByteArray exec = program(QStringLiteral("tool"));
  // The extra lines go at the end of the entry and have to bring their own line break, as in
  // "Hidden=true\n".
  const auto entry = [&](const QByteArray& name, const QByteArray& more = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\nIcon=tool\n" + more;
  };
  write(system, QStringLiteral("org.example.Writer.desktop"), entry("Writer"));
  write(user, QStringLiteral("org.example.Writer.desktop"), entry("My Writer"));
  write(system, QStringLiteral("org.example.Secret.desktop"), entry("Secret"));
  write(user, QStringLiteral("org.example.Secret.desktop"), entry("Secret", "Hidden=true\n"));
  write(system, QStringLiteral("helper.desktop"), entry("Helper", "NoDisplay=true\n"));
  // Only the last .desktop is cut off, giving Studio.app here and org.desktop.Editor for the next
  // one.
  write(system, QStringLiteral("Studio.app.desktop"), entry("Studio.app Pro"));
  write(system, QStringLiteral("org.desktop.Editor.desktop"), entry("Editor"));
  write(system, QStringLiteral("kde/atlas.desktop"), entry("Atlas"));
  // Known to a dictation by the class its windows carry, not by the file's name.
  write(system, QStringLiteral("debian-xterm.desktop"), entry("XTerm", "StartupWMClass=XTerm\n"));

  const auto listed = applications()->installed();
  QStringList shown;
  for (const InstalledApplication& application : listed) shown << application.id + u'=' + application.entry.name;
  // The order counts too: Atlas, Editor, My Writer, Studio.app Pro, XTerm, rising by name. Secret
  // is missing because the user's entry hides it, Helper because of NoDisplay.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("kde-atlas=Atlas"), QStringLiteral("org.desktop.Editor=Editor"),
                                QStringLiteral("org.example.Writer=My Writer"),
                                QStringLiteral("Studio.app=Studio.app Pro"), QStringLiteral("XTerm=XTerm")}));
  // The comparison above does not stop the case when it fails, and front() on an empty list is
  // undefined.
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front().entry.icon, QStringLiteral("tool"));
}

TEST_F(DesktopApplicationsTest, OnlyATrailingDesktopSuffixLeavesAnId) {
  const struct {
    const char* desktopId;
    const char* id;
  } cases[] = {
      {"org.gnome.Terminal.desktop", "org.gnome.Terminal"},
      {"org.desktop.Editor.desktop", "org.desktop.Editor"},
      {"Mail.app.desktop", "Mail.app"},
      {"notes", "notes"},
      {".desktop", ""},
  };
  for (const auto& row : cases)
    EXPECT_EQ(applicationIdOfDesktopId(QString::fromUtf8(row.desktopId)), QString::fromUtf8(row.id)) << row.desktopId;
}

// Unlike the catalogue's list, this one covers a single folder and keeps NoDisplay and Hidden
// entries, marking both with true in the last field. The content of notes.txt starts like an
// entry's, but its file name lacks the .desktop suffix.
TEST_F(DesktopApplicationsTest, AFolderListsItsOwnApplicationEntriesWithTheirWindowClassAndVisibility) {
  write(system, QStringLiteral("org.gnome.Terminal.desktop"),
        "[Desktop Entry]\nType=Application\nName=Terminal\nExec=" + program(QStringLiteral("gnome-terminal")) +
            "\nIcon=utilities-terminal\nStartupWMClass=Gnome-terminal\n");
  write(system, QStringLiteral("settings-daemon.desktop"),
        "[Desktop Entry]\nType=Application\nName=Daemon\nNoDisplay=true\nExec=" + program(QStringLiteral("daemon")) + "\n");
  write(system, QStringLiteral("removed.desktop"),
        "[Desktop Entry]\nType=Application\nName=Removed\nHidden=true\nExec=" + program(QStringLiteral("removed")) + "\n");
  write(system, QStringLiteral("vendor/inside.desktop"),
        "[Desktop Entry]\nType=Application\nName=Inside\nExec=" + program(QStringLiteral("inside")) + "\n");
  write(system, QStringLiteral("notes.txt"), "[Desktop Entry]\nType=Application\nName=Text\n");

  QList<DesktopEntryListing> listed = listDesktopEntries(system.filePath(QStringLiteral("applications")));
  // Sorted by id so that the comparison does not depend on the order in which the folder is read.
  std::sort(listed.begin(), listed.end(),
            [](const DesktopEntryListing& a, const DesktopEntryListing& b) { return a.desktopId < b.desktopId; });
  // An entry without Icon or StartupWMClass is listed with those fields empty, not left out.
  const QList<DesktopEntryListing> expected{
      {QStringLiteral("org.gnome.Terminal.desktop"), QStringLiteral("Terminal"), QStringLiteral("utilities-terminal"),
       QStringLiteral("Gnome-terminal"), false},
      {QStringLiteral("removed.desktop"), QStringLiteral("Removed"), QString(), QString(), true},
      {QStringLiteral("settings-daemon.desktop"), QStringLiteral("Daemon"), QString(), QString(), true},
  };
  EXPECT_EQ(listed, expected) << "subfolders and other files are not entries of the folder";
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(listDesktopEntries(user.filePath(QStringLiteral("no-such-folder"))).isEmpty());
}

}  // namespace
}  // namespace pellumar::platform
