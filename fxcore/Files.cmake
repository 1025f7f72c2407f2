# Tagged files, ini files and the preset store.
set(FXCORE_FILES_SOURCES
  FxFileError.cpp
  CFxStream.cpp
  CFxMemStream.cpp
  CFxTempStream.cpp
  CFxTagFile.cpp
  CFxTagStream.cpp
  CFxTagContainer.cpp
  CFxIdTable.cpp
  CFxIniFile.cpp
  CFxPresetStore.cpp
)
