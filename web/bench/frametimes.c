// Preloaded into the desktop game by scripts/bench: times each frame's work from outside, from
// the event poll that follows the frame pacer's sleep to the return of the next buffer swap
// (clear commands, input, update, drawing and llvmpipe's rasterising at the swap), and appends
// "end_ms work_ms" lines to the file named by VANTREL_FRAME_TIMES.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct GLFWwindow GLFWwindow;

static double workStartMs = -1.0;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static FILE* output(void) {
    static FILE* file;
    if (!file) {
        const char* path = getenv("VANTREL_FRAME_TIMES");
        file = fopen(path ? path : "/dev/null", "a");
        setvbuf(file, NULL, _IOLBF, 0);
    }
    return file;
}

void glfwPollEvents(void) {
    static void (*poll)(void);
    if (!poll)
        poll = (void (*)(void))dlsym(RTLD_NEXT, "glfwPollEvents");
    workStartMs = nowMs();
    poll();
}

void glfwSwapBuffers(GLFWwindow* window) {
    static void (*swap)(GLFWwindow*);
    if (!swap)
        swap = (void (*)(GLFWwindow*))dlsym(RTLD_NEXT, "glfwSwapBuffers");
    swap(window);
    double end = nowMs();
    if (workStartMs >= 0.0)
        fprintf(output(), "%.3f %.3f\n", end, end - workStartMs);
}
