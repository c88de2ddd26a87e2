// What Emscripten's fixed-function emulation (-sLEGACY_GL_EMULATION) lacks
// for the engine's OpenGL 1.1 calls, closed the way desktop GL behaves:
// the context made on the page's canvas with the emulation set up on it,
// gluLookAt multiplied onto the current matrix, glMultiTexCoord2fARB, the
// attribute stack for the two groups the engine pushes, glLightf,
// glTexEnvf for the texture environment mode, glDrawArrays on separate
// client arrays (every call from its own first vertex), GL_QUAD_STRIP and
// GL_POLYGON (by glBegin and by glDrawArrays) and glPolygonMode(GL_LINE),
// the current colour after glEnd, REPLACE on an RGB texture, a bound name
// without an image (0, or the empty slot's -1) drawing untextured, and a
// 16-bit depth buffer.
// The unit and texture state the last two need is kept here as the calls
// set it.
//
// The emulation's own functions are wrapped where it installs its own hooks
// (GLEmulation's start-up, which runs before the module's imports are bound):
// VantorGL.install runs after it.

mergeInto(LibraryManager.library, {
  $VantorGL__deps: ['$GLEmulation', '$GLImmediate', '$GLImmediateSetup', '$GL', '$Browser',
                    'glEnable', 'glDisable', 'glBlendFunc', 'glTexEnvf', 'glTexEnvi', 'glColor4f',
                    'glBegin', 'glEnd', 'glDrawArrays', 'glActiveTexture', 'glBindTexture',
                    'glTexImage2D'],
  $VantorGL__postset: 'VantorGL.install();',
  $VantorGL: {
    // What glPushAttrib saves of GL_COLOR_BUFFER_BIT and GL_CURRENT_BIT, kept
    // here as the calls set it so that a push never reads WebGL back.
    blend: false,
    blendSrc: 1,  // GL_ONE
    blendDst: 0,  // GL_ZERO
    attribStack: [],
    polygonLine: false,  // glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)
    beginMode: -1,       // the mode glBegin was given, before any rewriting
    colorInBegin: null,  // the last glColor inside glBegin / glEnd
    // Per texture unit (0 and 1, the two the engine uses): the active one,
    // GL_TEXTURE_2D on or off, the name bound, and the texture environment
    // as glTexEnvi set it; per texture name the format of its level 0.
    activeUnit: 0,
    enabled2D: [false, false],
    bound: [0, 0],
    env: [{}, {}],
    formats: {},

    install: function() {
      var enable = _glEnable;
      _glEnable = _emscripten_glEnable = function(cap) {
        if (cap == 0xBE2 /* GL_BLEND */) VantorGL.blend = true;
        if (cap == 0xDE1 /* GL_TEXTURE_2D */) VantorGL.enabled2D[VantorGL.activeUnit] = true;
        enable(cap);
      };
      var disable = _glDisable;
      _glDisable = _emscripten_glDisable = function(cap) {
        if (cap == 0xBE2 /* GL_BLEND */) VantorGL.blend = false;
        if (cap == 0xDE1 /* GL_TEXTURE_2D */) VantorGL.enabled2D[VantorGL.activeUnit] = false;
        disable(cap);
      };
      var activeTexture = _glActiveTexture;
      _glActiveTexture = _emscripten_glActiveTexture = function(texture) {
        VantorGL.activeUnit = texture - 0x84C0 /* GL_TEXTURE0 */;
        activeTexture(texture);
      };
      var bindTexture = _glBindTexture;
      _glBindTexture = _emscripten_glBindTexture = function(target, name) {
        if (target == 0xDE1) VantorGL.bound[VantorGL.activeUnit] = name;
        bindTexture(target, name);
      };
      var texImage2D = _glTexImage2D;
      _glTexImage2D = _emscripten_glTexImage2D = function(target, level, internalFormat, width, height, border, format, type, pixels) {
        if (target == 0xDE1 && level == 0) VantorGL.formats[VantorGL.bound[VantorGL.activeUnit]] = format;
        texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
      };
      var texEnvi = _glTexEnvi;
      _glTexEnvi = _emscripten_glTexEnvi = function(target, pname, param) {
        if (target == 0x2300 /* GL_TEXTURE_ENV */ && VantorGL.env[VantorGL.activeUnit]) VantorGL.env[VantorGL.activeUnit][pname] = param;
        texEnvi(target, pname, param);
      };
      var blendFunc = _glBlendFunc;
      _glBlendFunc = _emscripten_glBlendFunc = function(src, dst) {
        VantorGL.blendSrc = src;
        VantorGL.blendDst = dst;
        blendFunc(src, dst);
      };

      // glTexEnvf for the mode: the emulation's float form knows only the
      // scales, its integer form the mode.
      var texEnvf = _glTexEnvf;
      _glTexEnvf = _emscripten_glTexEnvf = function(target, pname, param) {
        if (pname == 0x2200 /* GL_TEXTURE_ENV_MODE */) {
          _glTexEnvi(target, pname, param | 0);
          return;
        }
        texEnvf(target, pname, param);
      };

      // glColor inside glBegin / glEnd becomes the current colour once glEnd
      // returns, as on desktop GL; the emulation resets it to white instead.
      var color4f = _glColor4f;
      _glColor4f = _emscripten_glColor4f = function(r, g, b, a) {
        if (GLImmediate.mode >= 0) VantorGL.colorInBegin = [r, g, b, a];
        color4f(r, g, b, a);
      };

      var begin = _glBegin;
      _glBegin = _emscripten_glBegin = function(mode) {
        VantorGL.beginMode = mode;
        VantorGL.colorInBegin = null;
        begin(VantorGL.webglMode(mode));
      };
      var end = _glEnd;
      _glEnd = _emscripten_glEnd = function() {
        var undo = VantorGL.fixUnits();
        if (VantorGL.polygonLine && VantorGL.beginMode >= 4 /* GL_TRIANGLES */) {
          VantorGL.outlineBegunPolygons(end);
        } else {
          end();
        }
        VantorGL.undoUnits(undo);
        VantorGL.beginMode = -1;
        var c = VantorGL.colorInBegin;
        if (c) {
          for (var i = 0; i < 4; i++) GLImmediate.clientColor[i] = Math.max(0, Math.min(1, c[i]));
        }
      };

      var drawArrays = _glDrawArrays;
      _glDrawArrays = _emscripten_glDrawArrays = function(mode, first, count) {
        // What desktop GL draws of the vertices given: nothing for a mode it
        // does not know or a negative first or count, and only whole
        // primitives.
        if (mode > 9 || first < 0 || count <= 0) return;
        count -= count % VantorGL.verticesPerPrimitive(mode);
        if (count < VantorGL.leastVertices(mode)) return;
        var undo = VantorGL.fixUnits();
        VantorGL.drawArraysFrom(drawArrays, VantorGL.webglMode(mode), first, count);
        VantorGL.undoUnits(undo);
      };
    },

    // The primitive WebGL draws for a desktop one, from the same vertices in
    // the same order: a quad strip fills as the triangle strip of its
    // vertices, a (convex) polygon as the fan from its first vertex.
    webglMode: function(mode) {
      if (mode == 8 /* GL_QUAD_STRIP */) return 5;  // GL_TRIANGLE_STRIP
      if (mode == 9 /* GL_POLYGON */) return 6;     // GL_TRIANGLE_FAN
      return mode;
    },
    // Vertices beyond the last whole primitive are dropped.
    verticesPerPrimitive: function(mode) {
      switch (mode) {
        case 1: return 2;  // GL_LINES
        case 4: return 3;  // GL_TRIANGLES
        case 7: return 4;  // GL_QUADS
        case 8: return 2;  // GL_QUAD_STRIP: pairs
        default: return 1;
      }
    },
    // The fewest vertices that make one primitive.
    leastVertices: function(mode) {
      switch (mode) {
        case 0: return 1;                  // GL_POINTS
        case 1: case 2: case 3: return 2;  // lines, loop, strip
        case 7: case 8: return 4;          // quads, quad strip
        default: return 3;                 // triangles, strip, fan, polygon
      }
    },

    // The emulation sets up and takes down its program, buffers and vertex
    // attributes around every draw (some fifteen WebGL calls for one), and
    // each call costs the browser's GPU process about as much as a small
    // draw. Here the context's state calls that only matter at the next
    // draw (the program, the two buffer bindings, the attribute arrays on
    // or off) are kept and sent when anything else is called, and only
    // where they differ from what the context has; calls that would set
    // what is already set (an attribute pointer, an attribute's constant
    // value, a texture binding) are not sent at all. What the context
    // draws is unchanged: every other call sees the state as it was asked
    // for.
    cacheState: function(gl) {
      var real = {};
      var ARRAY = gl.ARRAY_BUFFER, ELEMENT = gl.ELEMENT_ARRAY_BUFFER;
      var want = {program: null, array: null, element: null, arrays: []};
      var have = {program: null, array: null, element: null, arrays: [], pointers: [],
                  constants: [], unit: gl.TEXTURE0, textures: {}};
      var dirty = false;
      function bindBuffer(target) {
        var b = target == ARRAY ? want.array : want.element;
        if (target == ARRAY ? have.array !== b : have.element !== b) {
          real.bindBuffer(target, b);
          if (target == ARRAY) have.array = b; else have.element = b;
        }
      }
      function useProgram() {
        if (have.program !== want.program) {
          real.useProgram(want.program);
          have.program = want.program;
        }
      }
      function apply() {
        if (!dirty) return;
        dirty = false;
        useProgram();
        bindBuffer(ARRAY);
        bindBuffer(ELEMENT);
        for (var i = 0; i < want.arrays.length; i++) {
          var on = !!want.arrays[i];
          if (on != !!have.arrays[i]) {
            if (on) real.enableVertexAttribArray(i); else real.disableVertexAttribArray(i);
            have.arrays[i] = on;
          }
        }
      }
      // Calls on state of their own (textures, capabilities, blending,
      // depth, the viewport) need none of the kept state; a uniform needs
      // the program, a buffer's data its binding; every other call (draws,
      // queries, ...) sees all of it.
      var own = {bindTexture: 1, activeTexture: 1, texImage2D: 1, texSubImage2D: 1,
                 texParameteri: 1, texParameterf: 1, pixelStorei: 1, enable: 1, disable: 1,
                 blendFunc: 1, blendFuncSeparate: 1, depthFunc: 1, depthMask: 1, cullFace: 1,
                 frontFace: 1, viewport: 1, scissor: 1, clearColor: 1, clearDepth: 1,
                 colorMask: 1, lineWidth: 1, createTexture: 1, generateMipmap: 1};
      for (var name in gl) {
        if (typeof gl[name] != 'function') continue;
        real[name] = gl[name].bind(gl);
        (function(name, call) {
          if (own[name]) return;
          if (name.lastIndexOf('uniform', 0) == 0) {
            gl[name] = function() {
              useProgram();
              return call.apply(null, arguments);
            };
          } else if (name == 'bufferData' || name == 'bufferSubData') {
            gl[name] = function(target) {
              if (target == ARRAY || target == ELEMENT) bindBuffer(target); else apply();
              return call.apply(null, arguments);
            };
          } else {
            gl[name] = function() {
              apply();
              return call.apply(null, arguments);
            };
          }
        })(name, real[name]);
      }
      gl.useProgram = function(program) {
        want.program = program;
        dirty = true;
      };
      gl.bindBuffer = function(target, buffer) {
        if (target == ARRAY) want.array = buffer;
        else if (target == ELEMENT) want.element = buffer;
        else {
          apply();
          real.bindBuffer(target, buffer);
          return;
        }
        dirty = true;
      };
      gl.enableVertexAttribArray = function(index) {
        want.arrays[index] = true;
        dirty = true;
      };
      gl.disableVertexAttribArray = function(index) {
        want.arrays[index] = false;
        dirty = true;
      };
      gl.vertexAttribPointer = function(index, size, type, normalized, stride, offset) {
        bindBuffer(ARRAY);
        var p = have.pointers[index];
        if (p && p[0] === have.array && p[1] == size && p[2] == type && p[3] == normalized &&
            p[4] == stride && p[5] == offset) return;
        real.vertexAttribPointer(index, size, type, normalized, stride, offset);
        have.pointers[index] = [have.array, size, type, normalized, stride, offset];
      };
      gl.vertexAttrib4fv = function(index, value) {
        var c = have.constants[index];
        if (c && c[0] == value[0] && c[1] == value[1] && c[2] == value[2] && c[3] == value[3]) return;
        real.vertexAttrib4fv(index, value);
        have.constants[index] = [value[0], value[1], value[2], value[3]];
      };
      gl.vertexAttrib4f = function(index, x, y, z, w) {
        gl.vertexAttrib4fv(index, [x, y, z, w]);
      };
      gl.activeTexture = function(unit) {
        if (have.unit === unit) return;
        real.activeTexture(unit);
        have.unit = unit;
      };
      gl.bindTexture = function(target, texture) {
        texture = texture || null;
        var key = have.unit + ':' + target;
        if (have.textures[key] === texture) return;
        real.bindTexture(target, texture);
        have.textures[key] = texture;
      };
      // Deleting what is bound unbinds it.
      gl.deleteBuffer = function(buffer) {
        apply();
        real.deleteBuffer(buffer);
        if (want.array === buffer) want.array = have.array = null;
        if (want.element === buffer) want.element = have.element = null;
      };
      gl.deleteTexture = function(texture) {
        apply();
        real.deleteTexture(texture);
        for (var key in have.textures) if (have.textures[key] === texture) have.textures[key] = null;
      };
    },

    // The framebuffer the frames are drawn into: an RGBA texture the size of
    // the canvas and a 16-bit depth buffer; and what copies it to the canvas.
    makeFrameTarget: function(width, height) {
      var gl = GLctx;
      var target = {width: width, height: height};
      target.color = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, target.color);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.bindTexture(gl.TEXTURE_2D, null);
      target.depth = gl.createRenderbuffer();
      gl.bindRenderbuffer(gl.RENDERBUFFER, target.depth);
      gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT16, width, height);
      gl.bindRenderbuffer(gl.RENDERBUFFER, null);
      target.framebuffer = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, target.framebuffer);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target.color, 0);
      gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, target.depth);
      if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) != gl.FRAMEBUFFER_COMPLETE) {
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        return false;
      }
      var shader = function(type, source) {
        var s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
      };
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER,
          'attribute vec2 corner; void main() { gl_Position = vec4(corner, 0.0, 1.0); }'));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
          'precision highp float; uniform sampler2D frame; uniform vec2 size;' +
          'void main() { gl_FragColor = texture2D(frame, gl_FragCoord.xy / size); }'));
      gl.bindAttribLocation(program, 0, 'corner');
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
      target.program = program;
      target.size = gl.getUniformLocation(program, 'size');
      target.frame = gl.getUniformLocation(program, 'frame');
      target.corners = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, target.corners);
      // One triangle over the whole canvas.
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
      gl.bindBuffer(gl.ARRAY_BUFFER, null);
      VantorGL.target = target;
      return true;
    },

    present: function() {
      var t = VantorGL.target;
      if (!t) return;
      var gl = GLctx;
      // The emulation's renderer lets go of its program and arrays first.
      if (GLImmediate.lastRenderer) GLImmediate.lastRenderer.cleanup();
      var caps = [gl.DEPTH_TEST, gl.CULL_FACE, gl.BLEND, gl.SCISSOR_TEST];
      var on = caps.map(function(cap) { return gl.isEnabled(cap); });
      var viewport = gl.getParameter(gl.VIEWPORT);
      var active = gl.getParameter(gl.ACTIVE_TEXTURE);
      gl.activeTexture(gl.TEXTURE0);
      var bound = gl.getParameter(gl.TEXTURE_BINDING_2D);
      caps.forEach(function(cap) { gl.disable(cap); });
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.viewport(0, 0, t.width, t.height);
      gl.useProgram(t.program);
      gl.uniform2f(t.size, t.width, t.height);
      gl.uniform1i(t.frame, 0);
      gl.bindTexture(gl.TEXTURE_2D, t.color);
      gl.bindBuffer(gl.ARRAY_BUFFER, t.corners);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
      gl.disableVertexAttribArray(0);
      gl.bindBuffer(gl.ARRAY_BUFFER, null);
      gl.useProgram(null);
      gl.bindTexture(gl.TEXTURE_2D, bound);
      gl.activeTexture(active);
      gl.viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
      caps.forEach(function(cap, i) { if (on[i]) gl.enable(cap); });
      gl.bindFramebuffer(gl.FRAMEBUFFER, t.framebuffer);
    },

    // The texture environment a unit has by default, for what glTexEnvi did
    // not set.
    envDefaults: {
      0x2200: 0x2100,  // GL_TEXTURE_ENV_MODE: GL_MODULATE
      0x8571: 0x2100,  // GL_COMBINE_RGB: GL_MODULATE
      0x8572: 0x2100,  // GL_COMBINE_ALPHA: GL_MODULATE
      0x8580: 0x1702,  // GL_SOURCE0_RGB: GL_TEXTURE
      0x8588: 0x1702,  // GL_SOURCE0_ALPHA: GL_TEXTURE
      0x8590: 0x0300,  // GL_OPERAND0_RGB: GL_SRC_COLOR
      0x8598: 0x0302,  // GL_OPERAND0_ALPHA: GL_SRC_ALPHA
      0x8573: 1,       // GL_RGB_SCALE
    },
    envOf: function(unit, pname) {
      var set = VantorGL.env[unit][pname];
      return set === undefined ? VantorGL.envDefaults[pname] : set;
    },
    // REPLACE on an RGB texture as desktop GL draws it: the colour from the
    // texture, the alpha from the fragment (the emulation takes the
    // texture's, 1).
    replaceOnRgb: {
      0x2200: 0x8570,  // GL_COMBINE
      0x8571: 0x1E01,  // GL_REPLACE
      0x8572: 0x1E01,  // GL_REPLACE
      0x8580: 0x1702,  // GL_TEXTURE
      0x8588: 0x8578,  // GL_PREVIOUS
      0x8590: 0x0300,  // GL_SRC_COLOR
      0x8598: 0x0302,  // GL_SRC_ALPHA
      0x8573: 1,
    },

    // Whether the name bound is a texture with an image. Desktop GL draws a
    // unit whose bound name has none (0, or a name no texture was made for,
    // like the empty slot's -1) as if the unit were off; WebGL samples black.
    hasImage: function(name) {
      return !!name && !!GL.textures[name] && VantorGL.formats[name] !== undefined;
    },

    // Before a draw: each unit with texturing on whose bound name has no
    // image is switched off for the draw, and each REPLACE unit with an RGB texture draws through
    // the combiner that keeps the fragment's alpha. What to put back after.
    fixUnits: function() {
      var undo = null;
      var jit = GLImmediate.TexEnvJIT;
      for (var u = 0; u < 2; u++) {
        if (!VantorGL.enabled2D[u]) continue;
        var name = VantorGL.bound[u];
        var fix = null;
        if (!VantorGL.hasImage(name)) fix = 'untextured';
        else if (VantorGL.formats[name] == 0x1907 /* GL_RGB */ && VantorGL.envOf(u, 0x2200) == 0x1E01 /* GL_REPLACE */) fix = 'replace';
        if (!fix) continue;
        jit.hook_activeTexture(0x84C0 + u);
        if (fix == 'untextured') {
          jit.hook_disable(0xDE1);
        } else {
          for (var pname in VantorGL.replaceOnRgb) jit.hook_texEnvi(0x2300, Number(pname), VantorGL.replaceOnRgb[pname]);
        }
        (undo = undo || []).push([u, fix]);
      }
      if (undo) jit.hook_activeTexture(0x84C0 + VantorGL.activeUnit);
      return undo;
    },
    undoUnits: function(undo) {
      if (!undo) return;
      var jit = GLImmediate.TexEnvJIT;
      for (var i = 0; i < undo.length; i++) {
        var u = undo[i][0];
        jit.hook_activeTexture(0x84C0 + u);
        if (undo[i][1] == 'untextured') {
          jit.hook_enable(0xDE1);
        } else {
          for (var pname in VantorGL.replaceOnRgb) jit.hook_texEnvi(0x2300, Number(pname), VantorGL.envOf(u, Number(pname)));
        }
      }
      jit.hook_activeTexture(0x84C0 + VantorGL.activeUnit);
    },

    // glDrawArrays(mode, first, count) with client arrays: the emulation
    // copies separate arrays from their element 0, so the pointers are moved
    // on to element `first` for the call and put back afterwards.
    // glDrawArrays(mode, first, count) with client arrays: the emulation
    // copies separate arrays from their element 0 and leaves the copy's
    // address in place of each array's, so every call (from vertex 0 too)
    // moves the program's pointers on to element `first` and puts them
    // back afterwards.
    drawArraysFrom: function(drawArrays, mode, first, count) {
      if (GLctx.currentArrayBufferBinding || GLImmediate.totalEnabledClientAttributes == 0) {
        drawArrays(mode, first, count);
        return;
      }
      var moved = [];
      for (var i = 0; i < GLImmediate.clientAttributes.length; i++) {
        if (!GLImmediate.enabledClientAttributes[i]) continue;
        var attr = GLImmediate.clientAttributes[i];
        var own = attr.pointer;
        var size = attr.size * GL.byteSizeByType[attr.type - GL.byteSizeByTypeRoot];
        var step = attr.stride || size;
        moved.push([attr, own]);
        attr.pointer = own + first * step;
      }
      GLImmediate.modifiedClientAttributes = true;
      drawArrays(mode, 0, count);
      for (var j = 0; j < moved.length; j++) moved[j][0].pointer = moved[j][1];
      GLImmediate.modifiedClientAttributes = true;
    },

    // The polygons of the glBegin block being ended, as outlines: every edge
    // of every polygon that culling keeps (by its winding in window space, as
    // desktop GL decides it for outlines too), handed to the emulation's glEnd
    // as GL_LINES made of the vertices the block recorded.
    outlineBegunPolygons: function(end) {
      var n = GLImmediate.rendererComponents[GLImmediate.VERTEX];
      GLImmediate.prepareClientAttributes(n, true);
      var words = GLImmediate.stride >> 2;
      // Whole words: the colour's four bytes travel as they are.
      var data = new Uint32Array(GLImmediate.vertexData.buffer, GLImmediate.vertexData.byteOffset, GLImmediate.vertexData.length);
      var kept = VantorGL.cullPolygons(VantorGL.polygonsOf(VantorGL.beginMode, n), words);
      var lines = [];
      for (var p = 0; p < kept.length; p++) {
        var poly = kept[p];
        for (var e = 0; e < poly.length; e++) lines.push(poly[e], poly[(e + 1) % poly.length]);
      }
      var copy = new Uint32Array(lines.length * words);
      for (var k = 0; k < lines.length; k++) copy.set(data.subarray(lines[k] * words, (lines[k] + 1) * words), k * words);
      data.set(copy, 0);
      GLImmediate.rendererComponents[GLImmediate.VERTEX] = lines.length;
      GLImmediate.vertexCounter = copy.length;
      GLImmediate.mode = 1;  // GL_LINES
      end();
    },

    // The vertex indices of each polygon of a block of n vertices.
    polygonsOf: function(mode, n) {
      var out = [];
      var i;
      switch (mode) {
        case 4:  // GL_TRIANGLES
          for (i = 0; i + 2 < n; i += 3) out.push([i, i + 1, i + 2]);
          break;
        case 5:  // GL_TRIANGLE_STRIP
          for (i = 0; i + 2 < n; i++) out.push(i % 2 ? [i + 1, i, i + 2] : [i, i + 1, i + 2]);
          break;
        case 6:  // GL_TRIANGLE_FAN
          for (i = 1; i + 1 < n; i++) out.push([0, i, i + 1]);
          break;
        case 7:  // GL_QUADS
          for (i = 0; i + 3 < n; i += 4) out.push([i, i + 1, i + 2, i + 3]);
          break;
        case 8:  // GL_QUAD_STRIP
          for (i = 0; i + 3 < n; i += 2) out.push([i, i + 1, i + 3, i + 2]);
          break;
        case 9:  // GL_POLYGON
          if (n >= 3) {
            var all = [];
            for (i = 0; i < n; i++) all.push(i);
            out.push(all);
          }
          break;
      }
      return out;
    },

    // The polygons that face culling keeps, by their signed area in window
    // space with the current front face.
    cullPolygons: function(polygons, words) {
      var data = GLImmediate.vertexData;
      if (!GLctx.isEnabled(GLctx.CULL_FACE)) return polygons;
      var mvp = GLImmediate.matrixLib.mat4.multiply(GLImmediate.matrix[1], GLImmediate.matrix[0], GLImmediate.matrixLib.mat4.create());
      var frontCW = GLctx.getParameter(GLctx.FRONT_FACE) == GLctx.CW;
      var cull = GLctx.getParameter(GLctx.CULL_FACE_MODE);
      var kept = [];
      var offset = GLImmediate.clientAttributes[GLImmediate.VERTEX].offset >> 2;
      for (var p = 0; p < polygons.length; p++) {
        var poly = polygons[p];
        var area = 0;
        var pts = [];
        for (var k = 0; k < poly.length; k++) {
          var b = poly[k] * words + offset;
          var v = [data[b], data[b + 1], data[b + 2], data[b + 3]];
          var c = GLImmediate.matrixLib.mat4.multiplyVec4(mvp, v, [0, 0, 0, 0]);
          pts.push([c[0] / c[3], c[1] / c[3]]);
        }
        for (var k2 = 0; k2 < pts.length; k2++) {
          var a = pts[k2], q = pts[(k2 + 1) % pts.length];
          area += a[0] * q[1] - q[0] * a[1];
        }
        var front = frontCW ? area < 0 : area > 0;
        var culled = cull == GLctx.FRONT_AND_BACK || (cull == GLctx.BACK ? !front : front);
        if (!culled) kept.push(poly);
      }
      return kept;
    },
  },

  // The canvas's WebGL context, with the emulation's immediate mode set up on
  // it as its own SDL path does: opaque (blended pixels would otherwise let
  // the page show through), no stencil, no antialiasing. The frame is drawn
  // into a framebuffer of our own with a 16-bit depth buffer, as the desktop
  // asks for (WebGL's canvas has 24 bits, and near-coincident faces would
  // settle differently), and copied onto the canvas at the swap.
  vantor_gl_create_context__deps: ['$VantorGL'],
  vantor_gl_create_context: function(width, height) {
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    var ctx = Browser.createContext(canvas, true, true, {
      alpha: false,
      depth: false,
      stencil: false,
      antialias: false,
      premultipliedAlpha: false,
      preserveDrawingBuffer: false,
    });
    if (!ctx) return 0;
    VantorGL.cacheState(GLctx);
    return VantorGL.makeFrameTarget(width, height) ? 1 : 0;
  },

  // The swap: the frame's pixels onto the canvas, exactly (one texel per
  // pixel), with the GL state the copy touches put back.
  vantor_gl_present__deps: ['$VantorGL'],
  vantor_gl_present: function() {
    VantorGL.present();
  },

  vantor_gl_release_context: function() {
    VantorGL.target = null;
    if (GL.currentContext) {
      var handle = GL.currentContext.handle;
      GL.makeContextCurrent(0);
      GL.deleteContext(handle);
    }
    Module.ctx = null;
  },

  // gluLookAt multiplies the view onto the current matrix (current x view).
  gluLookAt__deps: ['$VantorGL'],
  gluLookAt: function(ex, ey, ez, cx, cy, cz, ux, uy, uz) {
    var lib = GLImmediate.matrixLib;
    var view = lib.mat4.lookAt([ex, ey, ez], [cx, cy, cz], [ux, uy, uz], lib.mat4.create());
    var current = GLImmediate.matrix[GLImmediate.currentMatrix];
    lib.mat4.multiply(current, view, current);
    GLImmediate.matricesModified = true;
    GLImmediate.matrixVersion[GLImmediate.currentMatrix] = (GLImmediate.matrixVersion[GLImmediate.currentMatrix] + 1) | 0;
  },

  // A texture coordinate for unit `target` inside glBegin / glEnd, laid out
  // beside the others in the vertex as the emulation's glTexCoord2f does for
  // unit 0.
  glMultiTexCoord2fARB__deps: ['$VantorGL'],
  glMultiTexCoord2fARB: function(target, s, t) {
    GLImmediate.vertexData[GLImmediate.vertexCounter++] = s;
    GLImmediate.vertexData[GLImmediate.vertexCounter++] = t;
    GLImmediate.addRendererComponent(GLImmediate.TEXTURE0 + (target - 0x84C0 /* GL_TEXTURE0 */), 2, GLctx.FLOAT);
  },

  // The groups the engine pushes: GL_COLOR_BUFFER_BIT (blending on or off and
  // the blend function) and GL_CURRENT_BIT (the current colour).
  glPushAttrib__deps: ['$VantorGL'],
  glPushAttrib: function(mask) {
    var entry = {mask: mask};
    if (mask & 0x4000 /* GL_COLOR_BUFFER_BIT */) {
      entry.blend = VantorGL.blend;
      entry.blendSrc = VantorGL.blendSrc;
      entry.blendDst = VantorGL.blendDst;
    }
    if (mask & 0x1 /* GL_CURRENT_BIT */) entry.color = Array.from(GLImmediate.clientColor);
    VantorGL.attribStack.push(entry);
  },

  glPopAttrib__deps: ['$VantorGL'],
  glPopAttrib: function() {
    var entry = VantorGL.attribStack.pop();
    if (!entry) return;
    if (entry.mask & 0x4000) {
      if (entry.blend) _glEnable(0xBE2); else _glDisable(0xBE2);
      _glBlendFunc(entry.blendSrc, entry.blendDst);
    }
    if (entry.mask & 0x1) {
      for (var i = 0; i < 4; i++) GLImmediate.clientColor[i] = entry.color[i];
    }
  },

  // The emulation's lighting has no attenuation; the engine sets the
  // constant term, and a light it enables is lit the same at every distance
  // only when that term is 1, so it is kept for glGetLightfv-free use alone.
  glLightf__deps: ['$VantorGL'],
  glLightf: function(light, pname, param) {
    VantorGL.lightScalars = VantorGL.lightScalars || {};
    VantorGL.lightScalars[light + ':' + pname] = param;
  },

  // Only the outline mode of both faces and the filled mode are used.
  glPolygonMode__deps: ['$VantorGL'],
  glPolygonMode: function(face, mode) {
    VantorGL.polygonLine = mode == 0x1B01 /* GL_LINE */;
  },
});
