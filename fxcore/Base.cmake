# Containers and reference counting, the KEL toolkit binder, the common-library client.
set(FXCORE_BASE_SOURCES
  FxBuffer.cpp
  FxTextBuffer.cpp
  FxRef.cpp
  FxPathBuffer.cpp
  KelTable.cpp
  KelFallbacks.cpp
  FxSettings.cpp
  FxPaths.cpp
  FxCommonClient.cpp
  FxCommonClientResources.cpp
  FxPlaceholder.cpp
  FxHelpClient.cpp
)
