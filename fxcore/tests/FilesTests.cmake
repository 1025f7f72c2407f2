# Tests of the tagged files, ini files and the preset store.
zn_test(TagFileTest MODULE fxcore
  SOURCES tests/TagFileTest.cpp tests/TagStreamTest.cpp
  LINK zn_fxcore zn_runtime zn_tagwriter)

zn_test(IniFileTest MODULE fxcore
  SOURCES tests/IniFileTest.cpp tests/PresetStoreTest.cpp
  LINK zn_fxcore zn_runtime)
