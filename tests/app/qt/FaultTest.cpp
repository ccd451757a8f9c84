// File faults and size limits met through the real window: the error box
// appears, captioned "Quenderel", with the error icon and the exact message,
// and nothing is lost. Where a test machine running as root cannot be
// refused by permissions, the kernel refuses all the same: a file user id
// of nobody makes a file unreadable, and mounts in a private mount
// namespace give a read-only folder and a tiny disk that fills. Only a read
// failing part-way is injected, at the system-call table.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <memory>
#include <string>

#include "app/qt/Application.h"
#include "app/qt/Unit1.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "platform/SystemCalls.h"
#include "tests/app/qt/ModalDriver.h"
#include "tests/app/qt/RunSuite.h"
#include "tests/app/qt/StandIns.h"
#include "tests/support/Base64Rules.h"
#include "tests/support/FilesAsNobody.h"
#include "tests/support/Memory.h"

using test::ModalDriver;

namespace {

// Set by main: whether this process has mounts of its own, which vanish
// with it.
bool privateMounts = false;

bool MakeMountsPrivate() {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
  // Without this a mount could still reach the rest of the system.
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Changes the folder temp.png goes to for the life of the object: a
// read-only bind mount of it (for a user other than root, whom permissions
// stop, its write bits taken away), or an empty tmpfs of `size` over it.
class FolderFault {
 public:
  enum Kind { kReadOnly, kTinyDisk };

  FolderFault(const QString& folder, Kind kind) : path_(QFile::encodeName(folder).toStdString()) {
    if (kind == kReadOnly && ::geteuid() != 0) {
      chmodded_ = ::chmod(path_.c_str(), 0555) == 0;
      return;
    }
    if (!privateMounts) return;
    if (kind == kReadOnly) {
      mounted_ = ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
      if (mounted_ &&
          ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        Undo();
    } else {
      mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
  }
  ~FolderFault() { Undo(); }
  FolderFault(const FolderFault&) = delete;
  FolderFault& operator=(const FolderFault&) = delete;

  bool active() const { return mounted_ || chmodded_; }
  // What the system answers a write into the folder.
  static QString Refusal() {
    return ::geteuid() == 0 ? QStringLiteral("Read-only file system")
                            : QStringLiteral("Permission denied");
  }

 private:
  void Undo() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (chmodded_) ::chmod(path_.c_str(), 0755);
    mounted_ = chmodded_ = false;
  }

  std::string path_;
  bool mounted_ = false;
  bool chmodded_ = false;
};

// Every entry below a folder, hidden ones too, with the content of each file
// (only the size of a large one): what a fault must leave as it was.
QMap<QString, QByteArray> Listing(const QString& folder) {
  QMap<QString, QByteArray> entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    QByteArray& entry = entries[QDir(folder).relativeFilePath(path)];
    if (info.isDir()) {
      entry = "<folder>";
    } else if (info.size() > 1024 * 1024) {
      entry = QByteArray::number(info.size());
    } else {
      QFile file(path);
      entry = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
  }
  return entries;
}

QByteArray Picture(int size, int seed) {
  QByteArray picture;
  for (int i = 0; i < size; ++i) picture += static_cast<char>(i * 131 + seed * 7 + 1);
  return picture;
}

QString TextOf(const QByteArray& picture) {
  return QString::fromLatin1(
      rules::Encode(reinterpret_cast<const std::uint8_t*>(picture.constData()),
                    static_cast<std::size_t>(picture.size())));
}

// The read calls a test lets through before each read fails as a failing
// drive's would.
int readsLeft = 0;

}  // namespace

class FaultTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aPictureThatCannotBeReadShowsTheBoxAndChangesNothing_data();
  void aPictureThatCannotBeReadShowsTheBoxAndChangesNothing();
  void aTempPngThatCannotBeWrittenShowsTheBoxAndLosesNothing_data();
  void aTempPngThatCannotBeWrittenShowsTheBoxAndLosesNothing();
  void aPictureOfTheEncodersLimitOrMoreIsRefusedWithoutTakingMemory_data();
  void aPictureOfTheEncodersLimitOrMoreIsRefusedWithoutTakingMemory();

 private:
  enum PictureFault { kMissing, kFolder, kUnreadable, kLocked, kReadFailsPartWay };
  enum SaveFault { kReadOnlyFolder, kTempPngIsAFolder, kDiskFills };

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QString MemoText() const { return form->Memo1->Widget()->text(); }
  QString Folder() const { return QCoreApplication::applicationDirPath(); }
  QString TempPng() const { return Folder() + QStringLiteral("/temp.png"); }
  QString Put(const QString& name, const QByteArray& content) {
    QFile file(files->filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
  }
  // Clicks the picture button on `path` and reads the box it shows, if one
  // is expected; `unanswered` tells whether it was.
  ModalDriver::BoxSeen Encode(const QString& path, bool expectBox) {
    dialog->chosen = path;
    ModalDriver driver;
    ModalDriver::BoxSeen box;
    if (expectBox) driver.Then(ModalDriver::ReadBox(box));
    Click(form->Button3);
    unanswered = driver.Unanswered();
    return box;
  }
  void ExpectErrorBox(const ModalDriver::BoxSeen& box, const QString& text) {
    QCOMPARE(box.title, QStringLiteral("Quenderel"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(box.text, text);
  }
  // The window goes on as before: a picture converts to text and back.
  void ExpectTheWindowStillConverts() {
    const QByteArray picture = Picture(700, 3);
    Encode(Put(QStringLiteral("fine.png"), picture), false);
    QCOMPARE(unanswered, 0);
    QCOMPARE(MemoText(), TextOf(picture) + QStringLiteral("\r\n"));
    Click(form->Button4);
    QFile out(TempPng());
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), picture);
  }

  app::TForm1* form = nullptr;
  test::ScriptedPictureDialog* dialog = nullptr;
  QTemporaryDir* files = nullptr;
  test::UrlRecorder urls;
  platform::SystemCalls savedCalls{};
  int unanswered = 0;
};

void FaultTest::init() {
  QFile::remove(TempPng());
  QDir(TempPng()).removeRecursively();
  urls.opened.clear();
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
  savedCalls = platform::Syscalls();
  files = new QTemporaryDir;
  app::Application()->CreateForm(app::Form1);
  form = app::Form1;
  dialog = new test::ScriptedPictureDialog(form);
  form->OpenPictureDialog1 = dialog;
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
}

void FaultTest::cleanup() {
  platform::Syscalls() = savedCalls;
  delete form;
  form = app::Form1 = nullptr;
  delete files;
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QFile::remove(TempPng());
  QDir(TempPng()).removeRecursively();
}

void FaultTest::aPictureThatCannotBeReadShowsTheBoxAndChangesNothing_data() {
  QTest::addColumn<int>("fault");
  QTest::newRow("the picture is missing") << int{kMissing};
  QTest::newRow("the picture is a folder") << int{kFolder};
  QTest::newRow("the picture is unreadable") << int{kUnreadable};
  QTest::newRow("the picture is held by another open stream") << int{kLocked};
  QTest::newRow("a read fails part-way") << int{kReadFailsPartWay};
}

void FaultTest::aPictureThatCannotBeReadShowsTheBoxAndChangesNothing() {
  QFETCH(int, fault);
  {
    QFile earlier(TempPng());
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier picture");
  }
  QString path, text;
  bool asNobody = false;
  std::unique_ptr<platform::TFileStream> holder;
  switch (fault) {
    case kMissing:
      path = files->filePath(QStringLiteral("gone.png"));
      text = QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(path);
      break;
    case kFolder:
      path = files->filePath(QStringLiteral("pictures.png"));
      QVERIFY(QDir().mkdir(path));
      text = QStringLiteral("Cannot open file \"%1\". Is a directory.").arg(path);
      break;
    case kUnreadable:
      path = Put(QStringLiteral("secret.png"), Picture(300, 1));
      QVERIFY(QFile::setPermissions(path, {}));
      // The folder open to all, so that the refusal is the file's own.
      QVERIFY(QFile::setPermissions(files->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::ExeOther));
      asNobody = ::geteuid() == 0;
      text = QStringLiteral("Cannot open file \"%1\". Permission denied.").arg(path);
      break;
    case kLocked:
      path = Put(QStringLiteral("held.png"), Picture(300, 5));
      holder = std::make_unique<platform::TFileStream>(QFile::encodeName(path).toStdString(),
                                                       platform::TFileMode::fmOpenRead);
      text = QStringLiteral("Cannot open file \"%1\". %2.")
                 .arg(path, QString::fromLatin1(platform::kFileLockedText));
      break;
    case kReadFailsPartWay:
      path = Put(QStringLiteral("picture.png"), Picture(5000, 2));
      readsLeft = 1;
      platform::Syscalls().read = [](int fd, void* buffer, std::size_t count) -> ssize_t {
        if (readsLeft-- > 0) return ::read(fd, buffer, count < 1000 ? count : 1000);
        errno = EIO;
        return -1;
      };
      text = QStringLiteral("Stream read error.");
      break;
  }
  const QMap<QString, QByteArray> pictures = Listing(files->path());
  const QMap<QString, QByteArray> outputs = Listing(Folder());

  std::unique_ptr<test::FilesAsNobody> nobody;
  if (asNobody) nobody = std::make_unique<test::FilesAsNobody>();
  if (fault == kUnreadable) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    QVERIFY2(fd < 0 && errno == EACCES, "this test can read the file it made unreadable");
  }
  const ModalDriver::BoxSeen box = Encode(path, true);
  nobody.reset();
  platform::Syscalls() = savedCalls;
  QCOMPARE(unanswered, 0);

  ExpectErrorBox(box, text);
  QCOMPARE(MemoText(), QString());
  QVERIFY(form->isVisible());
  QCOMPARE(Listing(files->path()), pictures);
  QCOMPARE(Listing(Folder()), outputs);
  QVERIFY(urls.opened.isEmpty());
  ExpectTheWindowStillConverts();
}

void FaultTest::aTempPngThatCannotBeWrittenShowsTheBoxAndLosesNothing_data() {
  QTest::addColumn<int>("fault");
  QTest::addColumn<QByteArray>("earlier");
  QTest::newRow("read-only folder, no temp.png yet") << int{kReadOnlyFolder} << QByteArray();
  QTest::newRow("read-only folder, an earlier temp.png")
      << int{kReadOnlyFolder} << QByteArray("earlier picture");
  QTest::newRow("temp.png is a folder") << int{kTempPngIsAFolder} << QByteArray();
  QTest::newRow("the disk fills, no temp.png yet") << int{kDiskFills} << QByteArray();
  QTest::newRow("the disk fills, an earlier temp.png")
      << int{kDiskFills} << QByteArray("earlier picture");
}

void FaultTest::aTempPngThatCannotBeWrittenShowsTheBoxAndLosesNothing() {
  QFETCH(int, fault);
  QFETCH(QByteArray, earlier);
  std::unique_ptr<FolderFault> folderFault;
  if (fault == kDiskFills) {
    folderFault = std::make_unique<FolderFault>(Folder(), FolderFault::kTinyDisk);
    if (!folderFault->active())
      QSKIP("no tmpfs can be mounted here: that needs root and mounts of its own");
  }
  if (!earlier.isNull()) {
    QFile file(TempPng());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(earlier);
  }
  if (fault == kTempPngIsAFolder) {
    QVERIFY(QDir().mkdir(TempPng()));
    QFile inside(TempPng() + QStringLiteral("/inside.txt"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.write("kept");
  }
  if (fault == kReadOnlyFolder) {
    // A user's own writable temp.png would be written in place there.
    if (!earlier.isNull() && ::geteuid() != 0)
      QVERIFY(QFile::setPermissions(TempPng(), QFile::ReadOwner));
    folderFault = std::make_unique<FolderFault>(Folder(), FolderFault::kReadOnly);
    QVERIFY2(folderFault->active(), "the folder could not be made read-only");
  }
  // The disk holds 64 KiB: a picture of 160 KiB fills it part-way through.
  const QByteArray picture = Picture(fault == kDiskFills ? 160 * 1024 : 6, 4);
  form->Memo1->Widget()->setText(TextOf(picture));
  const QMap<QString, QByteArray> before = Listing(Folder());

  ModalDriver driver;
  ModalDriver::BoxSeen box;
  driver.Then(ModalDriver::ReadBox(box));
  Click(form->Button4);
  QCOMPARE(driver.Unanswered(), 0);

  const QString expected =
      fault == kReadOnlyFolder
          ? QStringLiteral("Cannot create file \"%1\". %2.").arg(TempPng(), FolderFault::Refusal())
      : fault == kTempPngIsAFolder
          ? QStringLiteral("Cannot create file \"%1\". Is a directory.").arg(TempPng())
          : QStringLiteral("Stream write error.");
  ExpectErrorBox(box, expected);
  QCOMPARE(Listing(Folder()), before);  // an earlier temp.png as it was, no part of a new one
  QVERIFY(urls.opened.isEmpty());
  QVERIFY(form->isVisible());
}

void FaultTest::aPictureOfTheEncodersLimitOrMoreIsRefusedWithoutTakingMemory_data() {
  QTest::addColumn<qint64>("size");
  QTest::newRow("one past the limit") << qint64{1610612734};
  QTest::newRow("2 GiB") << (qint64{1} << 31);
  QTest::newRow("past 4 GiB") << (qint64{1} << 32) + 1;
}

void FaultTest::aPictureOfTheEncodersLimitOrMoreIsRefusedWithoutTakingMemory() {
  QFETCH(qint64, size);
  // A sparse file: its size without its blocks.
  const QString path = files->filePath(QStringLiteral("huge.png"));
  {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const bool sized = ::ftruncate(fd, size) == 0;
    ::close(fd);
    QVERIFY(sized);
  }
  QVERIFY(test::ResetPeak());
  const qint64 before = test::ResidentBytes();
  const ModalDriver::BoxSeen box = Encode(path, true);
  const qint64 taken = test::PeakResidentBytes() - before;
  QCOMPARE(unanswered, 0);
  qInfo("a picture of %lld bytes: %lld KiB taken at the peak", static_cast<long long>(size),
        static_cast<long long>(taken / 1024));

  ExpectErrorBox(
      box,
      QStringLiteral("Cannot encode %1 bytes at once: the limit is 1610612733 bytes.").arg(size));
  QCOMPARE(MemoText(), QString());
  QVERIFY2(taken < 64 * 1024 * 1024,
           "memory for the picture was taken before the limit was checked");
  QVERIFY(!QFile::exists(TempPng()));
  ExpectTheWindowStillConverts();
}

int main(int argc, char** argv) {
  test::RunFromFreshFolder(argv);
  // First, before Qt starts a thread, so that every thread shares the
  // private mounts.
  privateMounts = MakeMountsPrivate();
  return test::RunSuite<FaultTest>(argc, argv);
}

#include "FaultTest.moc"
