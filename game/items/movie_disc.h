#pragma once
#include <memory>
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/render/mesh_renderer.h"
#include "game/items/use_item.h"

namespace mq {

// A disc that carries a film once a camera has recorded one. Its look tells the film apart:
// the renderer shows diskMaterials[film - 1].
class MovieDisc : public UseItem {
    MQ_COMPONENT(MovieDisc)
public:
    Ref<MeshRenderer> discRenderer;
    std::vector<std::shared_ptr<Material>> diskMaterials; // InferiorMan, Demonzilla, RobAndTerry
    MovieType type = MovieType::None;

    static void Describe(Fields<MovieDisc>& f) {
        DescribeUseItem(f);
        f.Add("discRenderer", &MovieDisc::discRenderer)
            .Add("diskMaterials", &MovieDisc::diskMaterials)
            .Add("type", &MovieDisc::type);
    }

    // Records a film. A disc keeps its film (and look) until it is recorded again, also
    // through the pool. Refuses MovieType::None and unknown values with an error.
    bool CaptureMovie(MovieType typeToSet);
};

} // namespace mq
