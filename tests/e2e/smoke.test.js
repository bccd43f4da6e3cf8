import { test } from "node:test";
import assert from "node:assert/strict";
import { startReader } from "./harness.mjs";

test("smoke", async () => {
  const reader = await startReader();
  try {
    console.log(await reader.run("return location.href + ' ' + document.title"));
    console.log(await reader.invoke("take_launch_pdf", {}));
    console.log(await reader.invoke("pdf_file_size", { path: "/etc/hostname" }));
    console.log(await reader.invoke("nope", {}));
    await reader.screenshot("/tmp/smoke.png");
  } finally {
    await reader.quit();
  }
});
