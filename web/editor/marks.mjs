// What levelcheck --picture draws over the level, from the checker's sketch.
export function drawMarks(ctx, sketch) {
    ctx.clearRect(0, 0, 800, 600);
}
