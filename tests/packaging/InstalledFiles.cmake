# The files an installed tree must hold, relative to its prefix, in
# QZ_INSTALLED_FILES. Needs BINDIR and DATADIR (the share folder).
set(QZ_INSTALLED_FILES
  ${BINDIR}/QZEditor
  ${DATADIR}/qzeditor/BankPreset1.xml
  ${DATADIR}/qzeditor/QZEditor.pdf
  ${DATADIR}/applications/qzeditor.desktop
  ${DATADIR}/doc/qzeditor/copyright
  ${DATADIR}/doc/qzeditor/changelog.Debian.gz
  ${DATADIR}/man/man1/QZEditor.1.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND QZ_INSTALLED_FILES ${DATADIR}/icons/hicolor/${size}x${size}/apps/qzeditor.png)
endforeach()
