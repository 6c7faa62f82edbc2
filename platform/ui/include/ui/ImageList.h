// An image list: pictures found by key, for tree views, toolbars and status bars.
#pragma once

#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/KeyedList.h"
#include "ui/Picture.h"

namespace ui {

class ListImage : public KeyedItem {
  public:
    const ui::Picture& Picture() const { return picture_; }

  private:
    friend class ImageList;
    ui::Picture picture_;
};

class ImageList : public Control {
  public:
    ImageList();
    std::string TypeName() const override { return "ImageList"; }
    bool CanFocus() const override { return false; }

    class Images : public KeyedList<ListImage> {
      public:
        explicit Images(ImageList& owner) : KeyedList("ImageList"), owner_(owner) {}
        ListImage& Add(std::optional<int> index, const std::string& key, const Picture& picture);
        ListImage& Add(const std::string& key, const Picture& picture) {
            return Add(std::nullopt, key, picture);
        }

      private:
        ImageList& owner_;
    };
    Images& ListImages() { return images_; }
    const Images& ListImages() const { return images_; }

    // Pixels of every image (from the first one added when not set).
    int ImageWidth() const { return imageWidth_; }
    void ImageWidth(int value) { imageWidth_ = value; }
    int ImageHeight() const { return imageHeight_; }
    void ImageHeight(int value) { imageHeight_ = value; }

  private:
    friend class Images;
    Images images_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
};

}  // namespace ui
