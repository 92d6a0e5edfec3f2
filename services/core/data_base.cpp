#include "services/core/data_base.h"

#include <memory>

#include "services/core/data.h"
#include "services/core/file_stream.h"

// Without a content manager (records built by hand) there is no body to read.
void DataBase::loadBodyOnce() {
    if (loaded || loading || !gData) return;
    loading = true;
    std::unique_ptr<FileStream> stream(gData->openAt(bodyOffset));
    read(*stream);
    loading = false;
    loaded = true;
}
