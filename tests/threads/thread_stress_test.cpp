// Threads and lifetimes: several threads drawing at once, each with its own
// contexts; make-current, release and delete racing; lists shared between
// threads; a window changed and destroyed under a drawing thread; a second
// process on the same board. Each runs a fixed number of rounds and then
// checks the pictures every thread drew. `scripts/test.sh --tsan` runs these
// under ThreadSanitizer.
#include <atomic>
#include <thread>
#include <vector>
#include "drawing_threads.h"
#include "window_test_fixture.h"
#include "second_process.h"

namespace {
constexpr int kThreads = 4;

using ThreadStress = WindowSystemTest;

TEST_F(ThreadStress, ThreadsDrawTheirOwnMemoryDcsAndWindowsAtOnce) {
  constexpr int kFrames = 120;
  std::vector<ThreadDrawable> memory(kThreads), windows(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    memory[t] = makeMemoryDrawable(40 + t, 30);
    windows[t] = makeWindowDrawable(100 * t, 50, 48, 40);
    ASSERT_NE(memory[t].context, nullptr);
    ASSERT_NE(windows[t].context, nullptr);
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int f = 0; f < kFrames; ++f) {
        ThreadDrawable& d = f % 2 ? windows[t] : memory[t];
        if (!wglMakeCurrent(d.dc, d.context)) ++failures;
        drawFrame(d, pictureColor(f), pictureColor(t + f));
      }
      // The last frame of each drawable in the thread's own colour.
      for (ThreadDrawable* d : {&memory[t], &windows[t]}) {
        if (!wglMakeCurrent(d->dc, d->context)) ++failures;
        drawFrame(*d, pictureColor(0), pictureColor(t));
      }
      wglMakeCurrent(nullptr, 0);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(wrongPixels(memory[t], pictureColor(t)), 0) << "memory DC of thread " << t;
    EXPECT_EQ(wrongPixels(windows[t], pictureColor(t)), 0) << "window of thread " << t;
    destroyDrawable(memory[t]);
    destroyDrawable(windows[t]);
  }
}

// Contexts on memory DCs of one format are taken by whichever thread finds
// them free; one thread deletes and makes them again. A context current on
// another thread is refused, never shared.
TEST_F(ThreadStress, MakeCurrentReleaseAndDeleteRace) {
  constexpr int kContexts = 3, kRounds = 400;
  std::vector<ThreadDrawable> dcs(kThreads);
  for (ThreadDrawable& d : dcs) {
    d = makeMemoryDrawable(16, 16);
    wglDeleteContext(d.context);
    d.context = 0;
  }
  std::vector<std::atomic<HGLRC>> contexts(kContexts);
  for (auto& c : contexts) c = wglCreateContext(dcs[0].dc);
  std::atomic<int> drawn[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        const HGLRC c = contexts[(t + r) % kContexts].load();
        if (!wglMakeCurrent(dcs[t].dc, c)) continue;
        drawFrame(dcs[t], pictureColor(0), pictureColor(t));
        ++drawn[t];
        wglMakeCurrent(nullptr, 0);
      }
    });
  }
  std::thread deleter([&] {
    for (int r = 0; r < kRounds; ++r) {
      auto& slot = contexts[r % kContexts];
      const HGLRC old = slot.load();
      // Refused while another thread has it current.
      if (wglDeleteContext(old)) slot = wglCreateContext(dcs[0].dc);
    }
  });
  for (std::thread& t : threads) t.join();
  deleter.join();
  for (auto& c : contexts) EXPECT_TRUE(wglDeleteContext(c.load()));
  for (int t = 0; t < kThreads; ++t) {
    if (drawn[t] > 0) {
      EXPECT_EQ(wrongPixels(dcs[t], pictureColor(t)), 0) << "thread " << t;
    }
    destroyDrawable(dcs[t]);
  }
}

// One thread draws on a context whose lists the others share again and
// again with contexts of their own, which they draw with and delete.
TEST_F(ThreadStress, ListsSharedWithAContextCurrentOnAnotherThread) {
  constexpr int kRounds = 150;
  ThreadDrawable owner = makeMemoryDrawable(24, 24);
  std::vector<ThreadDrawable> takers(kThreads);
  for (ThreadDrawable& d : takers) {
    d = makeMemoryDrawable(20, 20);
    wglDeleteContext(d.context);
    d.context = 0;
  }
  std::atomic<int> failures{0};
  std::atomic<bool> done{false};
  std::thread drawer([&] {
    if (!wglMakeCurrent(owner.dc, owner.context)) ++failures;
    while (!done) drawFrame(owner, pictureColor(1), pictureColor(2));
    drawFrame(owner, pictureColor(1), pictureColor(5));
    wglMakeCurrent(nullptr, 0);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ThreadDrawable& d = takers[t];
      for (int r = 0; r < kRounds; ++r) {
        d.context = wglCreateContext(d.dc);
        if (!wglShareLists(owner.context, d.context)) ++failures;
        if (!wglMakeCurrent(d.dc, d.context)) ++failures;
        drawFrame(d, pictureColor(0), pictureColor(t));
        wglMakeCurrent(nullptr, 0);
        if (!wglDeleteContext(d.context)) ++failures;
        d.context = 0;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  done = true;
  drawer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(wrongPixels(owner, pictureColor(5)), 0);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(wrongPixels(takers[t], pictureColor(t)), 0) << "thread " << t;
    destroyDrawable(takers[t]);
  }
  destroyDrawable(owner);
}

// Two contexts share their lists on two threads: one calls lists that call
// many others while the other compiles, replaces and deletes those lists.
// A list deleted while it runs lives until its run ends; nothing is lost
// or freed twice.
TEST_F(ThreadStress, SharedListsCalledWhileAnotherThreadReplacesThem) {
  constexpr int kRounds = 400;
  constexpr GLuint kLists = 64;
  ThreadDrawable caller = makeMemoryDrawable(8, 8);
  ThreadDrawable editor = makeMemoryDrawable(8, 8);
  ASSERT_TRUE(wglShareLists(caller.context, editor.context));
  std::atomic<int> failures{0};
  std::atomic<bool> done{false};
  std::thread editing([&] {
    if (!wglMakeCurrent(editor.dc, editor.context)) ++failures;
    for (int r = 0; r < kRounds; ++r) {
      for (GLuint k = 1; k <= kLists; ++k) {
        glNewList(k, GL_COMPILE);
        glListBase(1000 + k);
        if (k < kLists) glCallList(k + 1);
        glEndList();
      }
      glDeleteLists(1 + GLuint(r) % kLists, 8);
    }
    done = true;
    wglMakeCurrent(nullptr, 0);
  });
  std::thread calling([&] {
    if (!wglMakeCurrent(caller.dc, caller.context)) ++failures;
    GLubyte names[kLists];
    for (GLuint k = 0; k < kLists; ++k) names[k] = GLubyte(k + 1);
    while (!done) {
      glCallList(1);
      glListBase(0);
      glCallLists(GLsizei(kLists), GL_UNSIGNED_BYTE, names);
    }
    if (glGetError() != GL_NO_ERROR) ++failures;
    wglMakeCurrent(nullptr, 0);
  });
  editing.join();
  calling.join();
  EXPECT_EQ(failures.load(), 0);
  // The last round left lists 1..64 but the deleted eight; list 64 sets its base.
  ASSERT_TRUE(wglMakeCurrent(caller.dc, caller.context));
  glCallList(kLists);
  GLint base = 0;
  glGetIntegerv(GL_LIST_BASE, &base);
  EXPECT_EQ(base, GLint(1000 + kLists));
  wglMakeCurrent(nullptr, 0);
  destroyDrawable(editor);
  destroyDrawable(caller);
}

// A list whose material run holds a specular table, played by contexts on
// two threads at once: the table's reference count is shared by both.
TEST_F(ThreadStress, SharedListsWithMaterialsPlayOnTwoThreadsAtOnce) {
  constexpr int kRounds = 300;
  ThreadDrawable first = makeMemoryDrawable(8, 8);
  ThreadDrawable second = makeMemoryDrawable(8, 8);
  ASSERT_TRUE(wglShareLists(first.context, second.context));
  ASSERT_TRUE(wglMakeCurrent(first.dc, first.context));
  glNewList(1, GL_COMPILE);
  glMaterialf(GL_FRONT, GL_SHININESS, 17.0f);
  glMaterialf(GL_FRONT, GL_SHININESS, 33.0f);
  glEndList();
  wglMakeCurrent(nullptr, 0);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (ThreadDrawable* d : {&first, &second}) {
    threads.emplace_back([&, d] {
      if (!wglMakeCurrent(d->dc, d->context)) ++failures;
      for (int r = 0; r < kRounds; ++r) {
        glCallList(1);
        glMaterialf(GL_FRONT, GL_SHININESS, float(r % 100));   // gives the list's table up again
      }
      if (glGetError() != GL_NO_ERROR) ++failures;
      wglMakeCurrent(nullptr, 0);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  destroyDrawable(second);
  destroyDrawable(first);
}

// The window is moved and resized while its thread draws; after the last
// change the thread's last frame fills the window where it is now. Then the
// window is destroyed and the thread keeps drawing into nothing.
TEST_F(ThreadStress, AWindowChangedAndDestroyedUnderADrawingThread) {
  ThreadDrawable w = makeWindowDrawable(10, 10, 64, 48);
  std::atomic<int> stage{0};   // 1: changes done, 2: last frame drawn, 3: destroyed, 4: done
  std::atomic<int> frames{0};
  std::atomic<bool> current{false};
  std::thread drawer([&] {
    current = wglMakeCurrent(w.dc, w.context);
    while (stage.load() == 0) {
      drawFrame(w, pictureColor(0), pictureColor(frames % 6));
      ++frames;
    }
    drawFrame(w, pictureColor(0), pictureColor(6));
    stage = 2;
    while (stage.load() != 3) std::this_thread::yield();
    for (int f = 0; f < 20; ++f) drawFrame(w, pictureColor(0), pictureColor(f % 6));
    wglMakeCurrent(nullptr, 0);
    stage = 4;
  });
  for (int k = 0; k < 200; ++k) {
    const int width = 8 + (k * 13) % 90, height = 4 + (k * 7) % 70;
    HostMoveWindow(w.window, (k * 17) % 200, (k * 11) % 150, width, height);
    std::this_thread::yield();
  }
  // The drawer keeps its viewport of 64 x 48, which covers the window.
  HostMoveWindow(w.window, 300, 200, 50, 30);
  ThreadDrawable now = w;
  now.x = 300, now.y = 200, now.width = 50, now.height = 30;
  // The drawer's next frames take the last change.
  const int seen = frames.load();
  while (frames.load() < seen + 2) std::this_thread::yield();
  stage = 1;
  while (stage.load() != 2) std::this_thread::yield();
  EXPECT_EQ(wrongPixels(now, pictureColor(6)), 0);
  HostDestroyWindow(w.window);
  stage = 3;
  drawer.join();
  EXPECT_TRUE(current.load());
  EXPECT_EQ(stage.load(), 4);
  EXPECT_TRUE(wglDeleteContext(w.context));
}

// Two processes draw into windows of their own on the one board at once:
// this program again as the second process, drawing while this one draws.
TEST_F(ThreadStress, TwoProcessesDrawOnTheSameBoard) {
  if (inSecondProcess()) GTEST_SKIP() << "the first process's side";
  std::atomic<int> childStatus{-2};
  std::thread child([&] { childStatus = runInSecondProcess("SecondBoardProcessDrawing.*", {}); });
  ThreadDrawable w = makeWindowDrawable(0, 0, 64, 64);
  ASSERT_TRUE(wglMakeCurrent(w.dc, w.context));
  for (int f = 0; f < 40; ++f) drawFrame(w, pictureColor(0), pictureColor(f % 6));
  drawFrame(w, pictureColor(0), pictureColor(3));
  child.join();
  EXPECT_EQ(childStatus.load(), 0) << "the second process's drawing";
  EXPECT_EQ(wrongPixels(w, pictureColor(3)), 0);
  wglMakeCurrent(nullptr, 0);
  destroyDrawable(w);
}

TEST(SecondBoardProcessDrawing, DrawsBesideTheFirst) {
  if (!inSecondProcess()) GTEST_SKIP() << "runs in the second process only";
  resetWindowStandIns();
  ASSERT_TRUE(loaderLoadDriver());
  ThreadDrawable w = makeWindowDrawable(100, 100, 64, 64);
  ASSERT_TRUE(wglMakeCurrent(w.dc, w.context));
  for (int f = 0; f < 40; ++f) drawFrame(w, pictureColor(0), pictureColor(f % 6));
  drawFrame(w, pictureColor(0), pictureColor(4));
  EXPECT_EQ(wrongPixels(w, pictureColor(4)), 0);
  wglMakeCurrent(nullptr, 0);
  destroyDrawable(w);
  loaderUnloadDriver();
}
}  // namespace
