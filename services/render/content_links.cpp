/*
 * Forwards each lookup to the content manager in gData and answers null, false or no action while
 * gData is null. Callers therefore test one result for both a missing manager and a missing item,
 * and nothing is cached.
 */
#include "services/render/content_links.h"

#include "services/core/data.h"
#include "services/render/image.h"
#include "services/render/object_view.h"

namespace render {

const char* graphicsPackPath() { return gData ? gData->graphicsPath : nullptr; }
const char* localizationPackPath() { return gData ? gData->localizationPath : nullptr; }
bool textLocalizationInUse() { return gData && gData->textLocalization; }

void registerExternalImage(Image* image) {
    if (gData) gData->externalImages.pushBackUnique(image);
}

Image* takeImage(int32_t index) { return gData ? gData->getImage(index) : nullptr; }
Font* takeFont(int32_t index) { return gData ? gData->getFont(index) : nullptr; }
const char16_t* localizedString(int32_t id) { return gData ? gData->getText(id) : nullptr; }

}  // namespace render
