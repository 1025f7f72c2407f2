/* The editor's records compiled as C: the header stands alone and keeps its layout. */
#include "organizer/VxRecords.h"

int VxRecordsCompileAsC(void) {
    return (int)(sizeof(VxInfoRecord) + sizeof(VxRenderRecord) + sizeof(VxConfigureRecord));
}
