#include "github/ci_workflow.h"

namespace tavrin_workflow::github {

namespace {

// The whole history is fetched, so that the push's base is there to compare
// with. The toolchain is the compiler the project is built and tested with; the
// compiler cache only pays off because the build picks up the launcher.
constexpr std::string_view TEXT = R"(name: Tavrin GitHub Sync

on:
  push:
    branches: [main]
    paths:
      - "workflow/**"
      - "workflow/github.yml"
  workflow_dispatch:

jobs:
  sync:
    if: github.actor != 'github-actions[bot]'
    runs-on: ubuntu-latest
    permissions:
      contents: read
      issues: write
    env:
      GH_TOKEN: ${{ github.token }}
    steps:
      - name: Checkout
        uses: actions/checkout@v4
        with:
          fetch-depth: 0

      - name: Set up the GCC toolchain
        uses: egor-tensin/setup-gcc@v1
        with:
          toolchain: 12

      - name: Cache compiled objects
        uses: hendrikmuhs/ccache-action@v1.2.23

      - name: Sync changed GitHub issue mirrors
        run: make build CMAKE_OPTIONS="-DTAVRIN_TESTS=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache" && build/tvw github sync --changed
)";

}  // namespace

std::string_view ci_workflow_text() { return TEXT; }

}  // namespace tavrin_workflow::github
