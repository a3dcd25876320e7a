#pragma once
// The intro movie controller: keeps the first scene waiting while the host plays the movie, and runs
// it when the host reports the movie's end. At most one exists; sharePlayer() designates it.
#include "engine/Layer.h"

class ANDROIDPlayMovie {
  public:
    // Makes the controller for the scene, which the caller has already retained once; that reference
    // now belongs to the controller. A controller still pending is discarded first.
    static ANDROIDPlayMovie* create(engine::Scene* scene);
    // The pending controller, or null before launch and after the movie's end.
    static ANDROIDPlayMovie* sharePlayer();

    // Asks the host to play the intro movie; the movie plays on the host's side.
    void PlayVideo();
    // The host reports the movie's end: runs the scene, gives up the reference and destroys this
    // controller.
    void moviePlayEnd();

    engine::Scene* getPendingScene() const { return pendingScene; }

    ANDROIDPlayMovie(const ANDROIDPlayMovie&) = delete;
    ANDROIDPlayMovie& operator=(const ANDROIDPlayMovie&) = delete;

  private:
    explicit ANDROIDPlayMovie(engine::Scene* scene) : pendingScene(scene) {}
    ~ANDROIDPlayMovie();

    engine::Scene* pendingScene;
};
