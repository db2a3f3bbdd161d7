// The editor on a disk that is breaking: every read of a unit file or a backup fails after the open,
// and the backup folder cannot be listed. The system's own file layer reads real disks, where no test can
// make a read fail after the open, nor (under Wine, which lets its root user into every folder) keep
// a folder from being listed.
#include "UnitEditorApp.h"
#include "support/FaultyFileSystem.h"

namespace {

using velmoria::test::FaultStep;

velmoria::test::FaultyFileSystem breakingDisk({FaultStep::ReadNote, FaultStep::ReadBackup, FaultStep::ListBackupFolder},
                                              velmoria::test::Throws(velmoria::FileErrorKind::HardIO));

}  // namespace

CUnitEditorApp theApp(velmoria::Environment{breakingDisk, velmoria::CurrentLocalTime});
