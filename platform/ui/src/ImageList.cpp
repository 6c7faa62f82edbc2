/*
 * Starts the image list hidden and adds pictures to it, notifying the owner.
 */
#include "ui/ImageList.h"

namespace ui {

ImageList::ImageList() : images_(*this) {
    Visible(false);
}

ListImage& ImageList::Images::Add(std::optional<int> index, const std::string& key,
                                  const Picture& picture) {
    auto image = std::make_shared<ListImage>();
    image->picture_ = picture;
    ListImage& added = Insert(index, key, image);
    // Zero means no size yet, so the first picture with a width sets it for the list.
    if (owner_.imageWidth_ == 0) {
        owner_.imageWidth_ = picture.width;
        owner_.imageHeight_ = picture.height;
    }
    owner_.Touch();
    return added;
}

}  // namespace ui
