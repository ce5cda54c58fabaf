// Skia, through @napi-rs/canvas, drawing the photo benchmark's draw list (render_bench writes it with
// PAPERDOLL_DRAW_LIST_OUT) on one thread, with its best image filter (mipmaps and cubic), as a
// comparison for Paperdoll's own renderer. Prints the median frame and writes the last frame as
// skia-photo.png beside the list.
//
//   node photo.mjs FOLDER [FRAMES]
import { createCanvas, loadImage } from "@napi-rs/canvas";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const folder = process.argv[2];
const frames = Number(process.argv[3] ?? 15);
const list = JSON.parse(readFileSync(join(folder, "draw-list.json"), "utf8"));
const art = await Promise.all(list.art.map((name) => loadImage(readFileSync(join(folder, name)))));
const canvas = createCanvas(list.width, list.height);
const context = canvas.getContext("2d");
context.imageSmoothingEnabled = true;
context.imageSmoothingQuality = "high";

function frame() {
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = `rgb(${list.clear.join(",")})`;
  context.fillRect(0, 0, list.width, list.height);
  for (const draw of list.draws) {
    const [xx, yx, xy, yy, x0, y0] = draw.matrix;
    context.setTransform(xx, yx, xy, yy, x0, y0);
    context.drawImage(art[draw.art], 0, 0);
  }
  // Raster work may be deferred until the pixels are read: one pixel makes it happen.
  context.getImageData(0, 0, 1, 1);
}

frame(); // warm: uploads, mipmaps
const times = [];
for (let i = 0; i < frames; ++i) {
  const start = process.hrtime.bigint();
  frame();
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
writeFileSync(join(folder, "skia-photo.png"), canvas.toBuffer("image/png"));
console.log(`skia photo frame: ${times[times.length >> 1].toFixed(2)} ms (median of ${frames}, ` +
            `${list.draws.length} draws at ${list.width} x ${list.height}, one thread)`);
